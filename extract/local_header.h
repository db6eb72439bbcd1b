// The local file header of a member, as the walk reads it.
#pragma once
#include <cstdint>

namespace extract {

struct LocalHeader {
  uint16_t versionNeeded = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t crc32 = 0;
  int32_t compressedSize = 0;  // sizes are signed, as the header reader always took them
  int32_t uncompressedSize = 0;
  uint16_t nameLength = 0;
  uint16_t extraLength = 0;
};

// Splits the 26 bytes after a local header signature (little-endian) into their fields.
LocalHeader ParseLocalHeader(const uint8_t* bytes);

}  // namespace extract
