#include "extract/zip/archive_index.h"

#include <algorithm>
#include <numeric>

#include "extract/zip/end_record.h"
#include "extract/zip/local_header.h"
#include "extract/zip/local_walk.h"

namespace extract::zip {

namespace {

bool SignatureAt(ArchiveFile& file, uint64_t offset, uint32_t signature) {
  uint8_t b[4];
  return file.ReadAt(offset, b) == 4 && Le32(b) == signature;
}

constexpr uint32_t kUnixDirectory = 0040000;
constexpr uint32_t kUnixTypeMask = 0170000;

// One central directory header at p (46 fixed bytes, then name, extra and comment), or the
// number of bytes it needs when `left` is too short (returned as 0).
size_t ParseCentralHeader(const uint8_t* p, size_t left, const ReadOptions& options, Entry& e) {
  if (left < 46 || Le32(p) != kCentralSignature) return 0;
  size_t name_length = Le16(p + 28), extra_length = Le16(p + 30), comment_length = Le16(p + 32);
  size_t total = 46 + name_length + extra_length + comment_length;
  if (total > left) return 0;
  uint16_t made_by = Le16(p + 4);
  e.from_central = true;
  e.made_by_host = static_cast<uint8_t>(made_by >> 8);
  e.version_needed = Le16(p + 6);
  e.flags = Le16(p + 8);
  e.method = Le16(p + 10);
  e.dos_time = Le16(p + 12);
  e.dos_date = Le16(p + 14);
  e.crc = Le32(p + 16);
  uint32_t csize = Le32(p + 20), usize = Le32(p + 24), offset = Le32(p + 42);
  uint16_t disk = Le16(p + 34);
  e.internal_attributes = Le16(p + 36);
  e.external_attributes = Le32(p + 38);
  const char* s = reinterpret_cast<const char*>(p + 46);
  e.raw_name.assign(s, name_length);
  std::string_view extra(s + name_length, extra_length);
  e.comment.assign(s + name_length + extra_length, comment_length);
  ExtraInfo info = ParseExtra(extra, usize == 0xFFFFFFFF, csize == 0xFFFFFFFF, offset == 0xFFFFFFFF,
                              disk == 0xFFFF);
  e.uncompressed_size = info.zip64_uncompressed.value_or(usize);
  e.compressed_size = info.zip64_compressed.value_or(csize);
  e.header_offset = info.zip64_offset.value_or(offset);
  e.disk = info.zip64_disk.value_or(disk);
  e.unix_mtime = info.mtime;
  e.aes = info.aes;
  if (e.made_by_host == 3 && (e.external_attributes >> 16) != 0)
    e.unix_mode = e.external_attributes >> 16;
  DecodedName n = DecodeMemberName(e.raw_name, e.flags, e.made_by_host, true, info.unicode_path,
                                   info.unicode_path_crc, options.charset);
  e.name = std::move(n.name);
  e.name_escaped = n.escaped;
  // Folders: a name ending in a separator, or marked as one by its attributes (DOS's
  // directory bit, Unix's file type) with no data.
  bool dos_folder = (e.external_attributes & 0x10) && UsesDosNames(e.made_by_host, true);
  bool unix_folder = e.unix_mode && (*e.unix_mode & kUnixTypeMask) == kUnixDirectory;
  if (!e.name.empty() && !e.IsDirectory() && (dos_folder || unix_folder) &&
      e.uncompressed_size == 0 && e.compressed_size <= (e.Encrypted() ? 12u : 0u))
    e.name += '/';
  return total;
}

// The member's local header: where its data starts, and whether it agrees with the entry.
void CheckLocalHeader(ArchiveFile& file, Entry& e) {
  std::optional<LocalHeader> local = ReadLocalHeader(file, e.header_offset);
  if (!local) {
    e.problem = EntryProblem::kNoLocalHeader;
    return;
  }
  e.data_offset = local->data_offset;
  // A directory that overstates a member's size would make its data run into the next
  // member's: where the local header records a smaller size, that is all the data read
  // (and all the overlap check counts), so one lie neither refuses innocent neighbours nor
  // lets the member decode through them.
  if (!(local->flags & 8) && local->compressed_size > 0 &&
      local->compressed_size < e.compressed_size)
    e.compressed_size = local->compressed_size;
  e.data_end = e.data_offset + e.compressed_size;
  if (!e.unix_mtime) e.unix_mtime = local->info.mtime;
  if (!e.aes) e.aes = local->info.aes;
  if (local->method != e.method || (local->flags & 1) != (e.flags & 1)) {
    e.problem = EntryProblem::kLocalMismatch;
  } else if (e.data_end > file.Size() || e.data_end < e.data_offset) {
    e.problem = EntryProblem::kPastEnd;
  } else if (e.method == 0 && !e.IsDirectory() &&
             e.compressed_size != e.uncompressed_size + (e.Encrypted() ? 12 : 0)) {
    e.problem = EntryProblem::kStoredSizesDiffer;
  }
}

}  // namespace

void RefuseOverlaps(std::vector<Entry>& entries) {
  std::vector<size_t> order;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].problem == EntryProblem::kNone ||
        entries[i].problem == EntryProblem::kStoredSizesDiffer)
      order.push_back(i);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return entries[a].header_offset < entries[b].header_offset;
  });
  size_t reach = SIZE_MAX;  // the member seen so far whose data reaches furthest
  for (size_t i : order) {
    Entry& e = entries[i];
    if (reach != SIZE_MAX && e.header_offset < entries[reach].data_end) {
      e.problem = EntryProblem::kOverlap;
      entries[reach].problem = EntryProblem::kOverlap;
    }
    if (reach == SIZE_MAX || e.data_end > entries[reach].data_end) reach = i;
  }
}

ArchiveIndex ReadArchive(ArchiveFile& file, const ReadOptions& options) {
  ArchiveIndex index;
  std::optional<EndRecord> end = FindEndRecord(file);
  if (end) {
    index.comment = end->comment;
    // Leading data (a self-extractor's code) moves the whole archive: the directory really
    // starts its size before the record that follows it. A writer that could not seek back
    // (zip64 through a pipe) leaves the recorded offset unknown instead, while its members'
    // offsets are right.
    uint64_t recorded = end->directory_offset;
    uint64_t actual = end->directory_end >= end->directory_size
                          ? end->directory_end - end->directory_size
                          : end->directory_end;
    uint64_t start = recorded;
    if (end->entries > 0 && !SignatureAt(file, recorded, kCentralSignature) && actual != recorded &&
        SignatureAt(file, actual, kCentralSignature))
      start = actual;
    if (end->entries == 0 || SignatureAt(file, start, kCentralSignature)) {
      index.source = ArchiveIndex::Source::kCentralDirectory;
      uint64_t length = end->directory_end > start ? end->directory_end - start : 0;
      std::vector<uint8_t> dir(static_cast<size_t>(std::min<uint64_t>(length, file.Size())));
      dir.resize(file.ReadAt(start, dir));
      size_t pos = 0;
      while (pos < dir.size()) {
        Entry e;
        size_t used = ParseCentralHeader(dir.data() + pos, dir.size() - pos, options, e);
        if (!used) break;
        pos += used;
        index.entries.push_back(std::move(e));
      }
      // The members move with the directory, unless their recorded offsets already find
      // their local headers more often than the moved ones do. The move is taken modulo
      // 2^64: an offset it cannot apply to lands past the end and is damage.
      uint64_t delta = start - recorded;
      if (delta != 0) {
        size_t direct = 0, moved = 0;
        for (const Entry& e : index.entries) {
          direct += SignatureAt(file, e.header_offset, kLocalSignature);
          moved += SignatureAt(file, e.header_offset + delta, kLocalSignature);
        }
        if (direct >= moved && direct > 0) delta = 0;
      }
      if (delta != 0 && start > recorded) {
        index.leading_bytes = delta;
        index.warnings.push_back(std::to_string(delta) +
                                 " extra bytes before the archive (a self-extractor?)");
      } else if (delta != 0) {
        index.warnings.push_back(std::to_string(recorded - start) +
                                 " bytes missing before the archive");
      }
      for (Entry& e : index.entries) {
        e.header_offset += delta;
        if (e.disk != 0)
          e.problem = EntryProblem::kOtherDisk;
        else
          CheckLocalHeader(file, e);
      }
      // An end record that names other disks is believed only when something is really
      // missing from this file: a damaged disk field must not hide a whole archive.
      if (end->MultiDisk()) {
        bool elsewhere = index.entries.empty() && end->entries > 0;
        for (const Entry& e : index.entries)
          elsewhere = elsewhere || e.problem == EntryProblem::kNoLocalHeader ||
                      e.problem == EntryProblem::kOtherDisk;
        if (elsewhere) {
          index.entries.clear();
          index.warnings.clear();
          index.leading_bytes = 0;
          index.multi_disk = true;
          return index;
        }
        index.warnings.push_back(
            "the end record names a multi-disk archive, but every member is in this file");
      }
      // The count in the end record is only 16 bits in archives that overflowed it; a
      // shorter directory than it says is damage.
      if (index.entries.size() < end->entries ||
          (pos < dir.size() && index.entries.size() != end->entries % 65536)) {
        index.directory_damaged = true;
        index.warnings.push_back("the central directory holds " +
                                 std::to_string(index.entries.size()) + " of the " +
                                 std::to_string(end->entries) + " members its end record names");
      }
      bool none_found = !index.entries.empty();
      for (const Entry& e : index.entries)
        none_found = none_found && e.problem == EntryProblem::kNoLocalHeader;
      if (end->entries == 0 || (!index.entries.empty() && !none_found)) {
        RefuseOverlaps(index.entries);
        return index;
      }
      index.entries.clear();
      index.leading_bytes = 0;
      index.warnings.push_back(none_found ? "no member is where the central directory says; "
                                            "reading the local headers"
                                          : "the central directory cannot be found; reading "
                                            "the local headers");
    } else if (end->MultiDisk()) {
      index.multi_disk = true;
      index.source = ArchiveIndex::Source::kCentralDirectory;
      return index;
    } else {
      index.warnings.push_back("the central directory cannot be found; reading the local headers");
    }
  }
  index.source = ArchiveIndex::Source::kLocalHeaders;
  index.entries = WalkLocalHeaders(file, options, index.warnings);
  // A file with neither is no archive at all, which the caller says.
  if (!end && !index.entries.empty())
    index.warnings.insert(index.warnings.begin(),
                          "no end of central directory record (a cut archive?); reading the "
                          "local headers");
  RefuseOverlaps(index.entries);
  return index;
}

}  // namespace extract::zip
