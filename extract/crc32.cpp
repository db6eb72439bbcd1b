#include "extract/crc32.h"

#include <array>

namespace extract {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeTable();
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

uint32_t Crc32Update(uint32_t crc, uint8_t b) { return kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8); }

std::string FormatHex32(uint32_t v) {
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4) text += kHexDigits[(v >> shift) & 0xF];
  return text + "h";
}

uint32_t Crc32Of(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) crc = Crc32Update(crc, data[i]);
  return ~crc;
}

}  // namespace extract
