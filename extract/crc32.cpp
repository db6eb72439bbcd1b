/*
 * Computes a block's CRC through Crc32UpdateBlock and formats 32-bit values nibble by nibble from
 * the top, 1Ah becoming 0000001Ah.
 */
#include "extract/crc32.h"

namespace extract {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string FormatHex32(uint32_t v) {
  std::string text;
  for (int shift = 28; shift >= 0; shift -= 4) text += kHexDigits[(v >> shift) & 0xF];
  return text + "h";
}

uint32_t Crc32Of(std::span<const uint8_t> data) {
  return ~Crc32UpdateBlock(0xFFFFFFFFu, data);
}

}  // namespace extract
