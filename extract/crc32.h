// The CRC-32 of ZIP (reflected polynomial EDB88320) and its hexadecimal form.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace extract {

namespace crc_detail {
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
// Entry i is the CRC of the single byte i.
inline constexpr std::array<uint32_t, 256> kTable = MakeTable();
}  // namespace crc_detail

// One table lookup per byte; inline, since every decoded byte passes through it.
inline uint32_t Crc32Update(uint32_t crc, uint8_t b) {
  return crc_detail::kTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
}
// The register after a run of bytes (zlib's crc32, in extract/codec/).
uint32_t Crc32UpdateBlock(uint32_t crc, std::span<const uint8_t> data);
// Eight upper-case digits with leading zeros, then "h".
std::string FormatHex32(uint32_t v);
// The whole CRC of a block: start FFFFFFFF, final complement.
uint32_t Crc32Of(std::span<const uint8_t> data);

}  // namespace extract
