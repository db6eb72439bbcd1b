// A local file header: the 30 fixed bytes, the name and the extra field.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "extract/zip/archive_file.h"
#include "extract/zip/extra_fields.h"

namespace extract::zip {

inline constexpr uint32_t kLocalSignature = 0x04034B50;
inline constexpr uint32_t kCentralSignature = 0x02014B50;
inline constexpr uint32_t kDescriptorSignature = 0x08074B50;

struct LocalHeader {
  uint64_t offset = 0;
  uint16_t version_needed = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  uint32_t crc = 0;
  uint64_t compressed_size = 0;  // zip64 values taken where the fields are all ones
  uint64_t uncompressed_size = 0;
  std::string name;
  std::string extra;
  ExtraInfo info;
  uint64_t data_offset = 0;
};

// Null when there is no whole local header at `offset`.
std::optional<LocalHeader> ReadLocalHeader(ArchiveFile& file, uint64_t offset);

}  // namespace extract::zip
