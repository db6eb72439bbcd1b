// The CRC-32 of ZIP (reflected polynomial EDB88320) and its hexadecimal form.
#pragma once
#include <cstdint>
#include <string>

namespace extract {

uint32_t Crc32Update(uint32_t crc, uint8_t b);
// Eight upper-case digits with leading zeros, then "h".
std::string FormatHex32(uint32_t v);
// The whole CRC of a block: start FFFFFFFF, final complement.
uint32_t Crc32Of(const uint8_t* data, size_t size);

}  // namespace extract
