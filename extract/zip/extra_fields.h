// The extra fields the reader uses: zip64 sizes and offset (0x0001), NTFS times (0x000A),
// extended timestamp (0x5455, "UT"), the old Unix field (0x5855), the Unicode path (0x7075)
// and the AES encryption field (0x9901).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace extract::zip {

// What the AES encryption field of a method-99 member gives (vendor "AE"): the format's
// version (1 or 2: AE-1 keeps the CRC-32, AE-2 stores 0 there), the key strength (1, 2, 3
// for 128, 192, 256 bits) and the method the data was compressed with before encryption.
// Kept as found; the decoder judges the values.
struct AesField {
  uint16_t version = 0;
  uint8_t strength = 0;
  uint16_t method = 0;
};

struct ExtraInfo {
  std::optional<uint64_t> zip64_uncompressed;
  std::optional<uint64_t> zip64_compressed;
  std::optional<uint64_t> zip64_offset;
  std::optional<uint32_t> zip64_disk;
  bool has_zip64 = false;
  std::optional<int64_t> mtime;  // seconds since 1970, UTC
  std::optional<std::string> unicode_path;
  uint32_t unicode_path_crc = 0;  // CRC-32 of the stored name the path stands for
  std::optional<AesField> aes;
};

// The zip64 field holds only the values whose 32-bit fields are all ones, in this order;
// `want_*` says which those are.
ExtraInfo ParseExtra(std::string_view extra, bool want_uncompressed, bool want_compressed,
                     bool want_offset, bool want_disk);

}  // namespace extract::zip
