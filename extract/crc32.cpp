#include "extract/crc32.h"

#include <array>

namespace extract {
namespace {

// Slicing by eight: table k gives the effect of a byte followed by k zero bytes.
using SliceTables = std::array<std::array<uint32_t, 256>, 8>;

constexpr SliceTables MakeSliceTables() {
  SliceTables t{};
  t[0] = crc_detail::kTable;
  for (int k = 1; k < 8; ++k) {
    for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
  return t;
}

constexpr SliceTables kSlices = MakeSliceTables();
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

uint32_t Crc32UpdateBlock(uint32_t crc, const uint8_t* p, size_t size) {
  while (size >= 8) {
    uint32_t lo = crc ^ (p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24));
    crc = kSlices[7][lo & 0xFF] ^ kSlices[6][(lo >> 8) & 0xFF] ^ kSlices[5][(lo >> 16) & 0xFF] ^
          kSlices[4][lo >> 24] ^ kSlices[3][p[4]] ^ kSlices[2][p[5]] ^ kSlices[1][p[6]] ^
          kSlices[0][p[7]];
    p += 8;
    size -= 8;
  }
  while (size-- > 0) crc = Crc32Update(crc, *p++);
  return crc;
}

std::string FormatHex32(uint32_t v) {
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4) text += kHexDigits[(v >> shift) & 0xF];
  return text + "h";
}

uint32_t Crc32Of(const uint8_t* data, size_t size) {
  return ~Crc32UpdateBlock(0xFFFFFFFFu, data, size);
}

}  // namespace extract
