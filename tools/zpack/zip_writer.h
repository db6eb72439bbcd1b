// A ZIP archive in the shape the early DOS packers wrote: local headers with their data, the
// central directory and the end record.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace zpack {

struct Member {
  std::string name;           // stored as given
  int method = 0;             // 0 stored, 1 shrunk, 2-5 reduced with factor 1-4
  uint32_t dosTime = 0;       // date in the high 16 bits, time in the low 16
  std::vector<uint8_t> data;  // uncompressed
};

uint32_t Crc32(const std::vector<uint8_t>& data);
// Packs every member with its method.
std::vector<uint8_t> BuildArchive(const std::vector<Member>& members);
// The member's data in its method's form.
std::vector<uint8_t> Compress(const std::vector<uint8_t>& data, int method);

// "YYYY-MM-DDTHH:MM:SS" to packed DOS time; false when it is not such a time.
bool ParseDosTime(const std::string& text, uint32_t* packed);

}  // namespace zpack
