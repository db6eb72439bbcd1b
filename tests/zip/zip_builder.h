// Archives built byte by byte for the reader's tests: every field can be set, so that each
// case shows one fault or one rule.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zip_test {

using Bytes = std::vector<uint8_t>;

struct BuildMember {
  std::string name;  // the stored bytes
  uint16_t method = 0;
  uint16_t flags = 0;
  uint8_t host = 0;       // made-by host
  uint32_t external = 0;  // external attributes
  Bytes data;             // as stored (compressed)
  Bytes plain;            // what it decodes to: CRC and uncompressed size
  Bytes local_extra, central_extra;
  uint16_t time = 0x6000, date = 0x1C61;
  // Flag bit 3: the local header's CRC and sizes are zero and a descriptor follows the data.
  bool descriptor_signature = true;
  bool zip64 = false;                   // sizes (and offset) as 0xFFFFFFFF with a zip64 extra field
  std::optional<uint32_t> stored_size;  // overrides the uncompressed size in both headers
  Bytes after;                          // bytes written after the member (junk, gaps)
};

struct BuildOptions {
  Bytes prefix;                   // before the first member (a self-extractor's code)
  bool central_directory = true;  // false: a cut archive, local headers only
  bool adjust_offsets = false;    // offsets count the prefix (as `zip -A` leaves them)
  std::string comment;
  uint16_t this_disk = 0;
};

Bytes BuildZip(const std::vector<BuildMember>& members, const BuildOptions& options = {});

uint32_t Crc(const Bytes& b);
Bytes ToBytes(const std::string& s);
// Raw deflate of `plain` through zlib (the reader's tests need some compressed data).
Bytes Deflate(const Bytes& plain);
// An extra field block: id, size, body.
Bytes Extra(uint16_t id, const Bytes& body);
void Put16(Bytes& out, uint32_t v);
void Put32(Bytes& out, uint32_t v);
void Put64(Bytes& out, uint64_t v);

}  // namespace zip_test
