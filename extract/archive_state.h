// The member being unpacked and the extraction's settings: what the walk read from the local
// header, and what the program's parameters chose.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace extract {

constexpr int kMaxMasks = 20;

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

struct ArchiveState {
  std::string archiveName;      // upper-cased, ".ZIP" added when it has no dot
  std::string outputDirectory;  // empty, or a directory ending in one backslash
  std::vector<std::string> masks;
  LocalHeader header;
  std::string memberName;  // as stored, no case change or path mapping
};

ArchiveState& Archive();

// Splits the 26 bytes after a local header signature (little-endian) into their fields.
LocalHeader ParseLocalHeader(const uint8_t* bytes);

}  // namespace extract
