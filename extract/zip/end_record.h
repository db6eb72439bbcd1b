// The end of central directory record, and the zip64 end record and locator before it.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "extract/zip/archive_file.h"

namespace extract::zip {

struct EndRecord {
  uint64_t offset = 0;  // of the end record itself
  uint32_t this_disk = 0;
  uint32_t directory_disk = 0;
  uint64_t entries_on_disk = 0;
  uint64_t entries = 0;
  uint64_t directory_size = 0;
  uint64_t directory_offset = 0;  // as recorded (before any correction for leading data)
  uint64_t directory_end = 0;     // where the directory ends in the file: the next record
  std::string comment;
  bool zip64 = false;
  uint32_t total_disks = 1;  // from the zip64 locator

  bool MultiDisk() const {
    return this_disk != 0 || directory_disk != 0 || entries_on_disk != entries || total_disks > 1;
  }
};

// The last end record in the final 64 KB (plus its own 22 bytes) of the file, with the zip64
// values taken where its locator points at a zip64 end record.
std::optional<EndRecord> FindEndRecord(ArchiveFile& file);

}  // namespace extract::zip
