#include "extract/zip/end_record.h"

#include <vector>

namespace extract::zip {

namespace {

constexpr uint32_t kEndSignature = 0x06054B50;
constexpr uint32_t kZip64EndSignature = 0x06064B50;
constexpr uint32_t kZip64LocatorSignature = 0x07064B50;

// The zip64 end record: at the offset the locator gives, or, when leading data moved
// everything, right before the locator (its usual place).
void ReadZip64(ArchiveFile& file, EndRecord& end) {
  if (end.offset < 20) return;
  uint8_t loc[20];
  if (file.ReadAt(end.offset - 20, loc) != 20 || Le32(loc) != kZip64LocatorSignature) return;
  uint64_t recorded = Le64(loc + 8);
  end.total_disks = Le32(loc + 16);
  uint8_t rec[56];
  auto read_at = [&](uint64_t at) {
    return at + 56 <= end.offset - 20 && file.ReadAt(at, rec) == 56 &&
           Le32(rec) == kZip64EndSignature;
  };
  uint64_t at = recorded;
  if (!read_at(at)) {
    // The record's own size field is not known yet; the common record has 44 bytes after
    // its first 12.
    at = end.offset - 20 - 56;
    if (end.offset < 76 || !read_at(at)) return;
  }
  end.zip64 = true;
  end.this_disk = Le32(rec + 16);
  end.directory_disk = Le32(rec + 20);
  end.entries_on_disk = Le64(rec + 24);
  end.entries = Le64(rec + 32);
  end.directory_size = Le64(rec + 40);
  end.directory_offset = Le64(rec + 48);
  end.directory_end = at;
}

}  // namespace

std::optional<EndRecord> FindEndRecord(ArchiveFile& file) {
  uint64_t size = file.Size();
  if (size < 22) return std::nullopt;
  uint64_t span = std::min<uint64_t>(size, 65535 + 22);
  std::vector<uint8_t> tail(span);
  if (file.ReadAt(size - span, tail) != span) return std::nullopt;
  for (size_t i = span - 22 + 1; i-- > 0;) {
    const uint8_t* p = tail.data() + i;
    if (Le32(p) != kEndSignature) continue;
    uint16_t comment_length = Le16(p + 20);
    if (i + 22 + comment_length > span) continue;  // a comment that runs past the end
    EndRecord end;
    end.offset = size - span + i;
    end.this_disk = Le16(p + 4);
    end.directory_disk = Le16(p + 6);
    end.entries_on_disk = Le16(p + 8);
    end.entries = Le16(p + 10);
    end.directory_size = Le32(p + 12);
    end.directory_offset = Le32(p + 16);
    end.directory_end = end.offset;
    end.comment.assign(reinterpret_cast<const char*>(p + 22), comment_length);
    ReadZip64(file, end);
    return end;
  }
  return std::nullopt;
}

}  // namespace extract::zip
