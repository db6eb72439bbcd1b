// The members of an archive, found as the best readers find them.
//
// The central directory is the index when there is one: found from the end record, with
// the offset of leading data (a self-extractor's code, padding) corrected, and each member's
// local header checked against its entry. Without one (a cut archive) the local headers are
// walked front to back instead (local_walk.h). Members whose data overlap another's are
// refused: that is how a few kilobytes can expand to petabytes through a directory.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "extract/zip/archive_file.h"
#include "extract/zip/entry.h"
#include "extract/zip/names.h"

namespace extract::zip {

// For a member whose sizes follow its data in a data descriptor, when the walk cannot know
// them: the length of its compressed data, found by decoding it from data_offset (null when
// the method's data does not end by itself or could not be decoded).
using StreamEndFinder = std::function<std::optional<uint64_t>(const Entry&, ArchiveFile&)>;

struct ReadOptions {
  const LegacyCharset* charset = nullptr;  // null: CP437
  StreamEndFinder find_stream_end;
};

struct ArchiveIndex {
  enum class Source : uint8_t { kNone, kCentralDirectory, kLocalHeaders };
  Source source = Source::kNone;
  std::vector<Entry> entries;  // in the directory's order (the archive's order in a walk)
  std::string comment;
  uint64_t leading_bytes = 0;  // data before the archive proper (a self-extractor)
  bool multi_disk = false;
  bool directory_damaged = false;  // the directory ended before the end record said
  std::vector<std::string> warnings;
};

ArchiveIndex ReadArchive(ArchiveFile& file, const ReadOptions& options);

// Marks members whose data overlap another's: both sides are refused.
void RefuseOverlaps(std::vector<Entry>& entries);

}  // namespace extract::zip
