// A ZIP archive in the shape the early DOS packers wrote: local headers with their data, the
// central directory and the end record.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zpack {

struct Member {
  std::string name;           // stored as given
  int method = 0;             // 0 stored, 1 shrunk, 2-5 reduced with factor 1-4, 6 imploded
  uint32_t dosTime = 0;       // date in the high 16 bits, time in the low 16
  std::vector<uint8_t> data;  // uncompressed
  int implodeFlags = -1;      // imploded: flag bits 1 and 2 (see implode.h); -1 the smallest
};

uint32_t Crc32(const std::vector<uint8_t>& data);
// Packs every member with its method.
std::vector<uint8_t> BuildArchive(const std::vector<Member>& members);
// The member's data in its method's form, and the general purpose flags that form needs.
std::vector<uint8_t> Compress(const Member& member, uint16_t* flags);

// "YYYY-MM-DDTHH:MM:SS" to packed DOS time; nothing when it is not such a time.
std::optional<uint32_t> ParseDosTime(const std::string& text);

}  // namespace zpack
