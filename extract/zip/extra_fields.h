// The extra fields the reader uses: zip64 sizes and offset (0x0001), NTFS times (0x000A),
// extended timestamp (0x5455, "UT"), the old Unix field (0x5855) and the Unicode path
// (0x7075).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace extract::zip {

struct ExtraInfo {
  std::optional<uint64_t> zip64_uncompressed;
  std::optional<uint64_t> zip64_compressed;
  std::optional<uint64_t> zip64_offset;
  std::optional<uint32_t> zip64_disk;
  bool has_zip64 = false;
  std::optional<int64_t> mtime;  // seconds since 1970, UTC
  std::optional<std::string> unicode_path;
  uint32_t unicode_path_crc = 0;  // CRC-32 of the stored name the path stands for
};

// The zip64 field holds only the values whose 32-bit fields are all ones, in this order;
// `want_*` says which those are.
ExtraInfo ParseExtra(std::string_view extra, bool want_uncompressed, bool want_compressed,
                     bool want_offset, bool want_disk);

}  // namespace extract::zip
