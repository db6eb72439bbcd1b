/*
 * Decodes the fixed part of a local header from single bytes, so neither the machine's byte order
 * nor the buffer's alignment matters. The caller must supply all 26 bytes.
 */
#include "extract/local_header.h"

namespace extract {
namespace {

uint16_t Word(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Long(const uint8_t* p) {
  return Word(p) | (static_cast<uint32_t>(Word(p + 2)) << 16);
}

}  // namespace

LocalHeader ParseLocalHeader(const uint8_t* b) {
  LocalHeader h;
  h.versionNeeded = Word(b + 0);
  h.flags = Word(b + 2);
  h.method = Word(b + 4);
  h.time = Word(b + 6);
  h.date = Word(b + 8);
  h.crc32 = Long(b + 10);
  // Sizes from 0x80000000 up turn negative here: 0xFFFFFFFF becomes -1.
  h.compressedSize = static_cast<int32_t>(Long(b + 14));
  h.uncompressedSize = static_cast<int32_t>(Long(b + 18));
  h.nameLength = Word(b + 22);
  h.extraLength = Word(b + 24);
  return h;
}

}  // namespace extract
