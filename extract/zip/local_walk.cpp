#include "extract/zip/local_walk.h"

#include <algorithm>
#include <cstring>

#include "extract/crc32.h"
#include "extract/zip/local_header.h"

namespace extract::zip {

namespace {

constexpr size_t kChunk = 1 << 16;
constexpr size_t kLookahead = 24;  // the longest descriptor: signature, CRC, two 8-byte sizes

// Reads the file in chunks that overlap by kLookahead bytes, so that a record starting in one
// chunk can be read whole.
class Scanner {
 public:
  Scanner(ArchiveFile& file, uint64_t from) : file_(file), base_(from) { Fill(); }
  // Bytes from `at` on (at least kLookahead of them while the file has them), or empty.
  std::span<const uint8_t> At(uint64_t at) {
    uint64_t end = base_ + buffer_.size();
    bool inside = at >= base_ && at < end;
    if (!inside || (at + kLookahead > end && end < file_.Size())) {
      base_ = at;
      Fill();
      end = base_ + buffer_.size();
    }
    if (at >= end) return {};
    return std::span<const uint8_t>(buffer_).subspan(static_cast<size_t>(at - base_));
  }

 private:
  void Fill() {
    buffer_.resize(kChunk + kLookahead);
    buffer_.resize(file_.ReadAt(base_, buffer_));
  }
  ArchiveFile& file_;
  uint64_t base_;
  std::vector<uint8_t> buffer_;
};

struct Descriptor {
  uint32_t crc = 0;
  uint64_t compressed = 0;
  uint64_t uncompressed = 0;
  uint64_t end = 0;  // after the descriptor
};

// The descriptor at q (with or without its signature) if its compressed size is `distance`
// and, when `crc` is given, its CRC-32 and uncompressed size match the bytes before it too.
std::optional<Descriptor> DescriptorAt(std::span<const uint8_t> q, uint64_t at, uint64_t distance,
                                       bool zip64, std::optional<uint32_t> crc,
                                       bool need_signature) {
  // A member with a zip64 field has 8-byte sizes in its descriptor; their low halves would
  // also pass as 4-byte ones, so the wide form is tried first.
  for (int wide = zip64 ? 1 : 0; wide >= 0; --wide) {
    for (int sig = 1; sig >= (need_signature ? 1 : 0); --sig) {
      size_t length = (sig ? 4 : 0) + 4 + (wide ? 16 : 8);
      if (q.size() < length) continue;
      const uint8_t* p = q.data();
      if (sig && Le32(p) != kDescriptorSignature) continue;
      p += sig ? 4 : 0;
      Descriptor d;
      d.crc = Le32(p);
      d.compressed = wide ? Le64(p + 4) : Le32(p + 4);
      d.uncompressed = wide ? Le64(p + 12) : Le32(p + 8);
      d.end = at + length;
      if (d.compressed != distance) continue;
      if (crc && (d.crc != *crc || d.uncompressed != distance)) continue;
      return d;
    }
  }
  return std::nullopt;
}

// A stored member: the first place where a descriptor's CRC-32 and sizes match the bytes
// before it.
std::optional<Descriptor> ScanStored(ArchiveFile& file, uint64_t data, bool zip64) {
  Scanner scan(file, data);
  uint32_t running = 0xFFFFFFFF;
  for (uint64_t at = data;; ++at) {
    std::span<const uint8_t> q = scan.At(at);
    if (q.size() < 12) return std::nullopt;
    if (auto d = DescriptorAt(q, at, at - data, zip64, ~running, false)) return d;
    running = Crc32Update(running, q[0]);
  }
}

// Any other member whose end the walk cannot find by decoding: the first signed descriptor
// whose compressed size is the distance to it.
std::optional<Descriptor> ScanSigned(ArchiveFile& file, uint64_t data, bool zip64) {
  Scanner scan(file, data);
  for (uint64_t at = data;; ++at) {
    std::span<const uint8_t> q = scan.At(at);
    if (q.size() < 16) return std::nullopt;
    if (Le32(q.data()) != kDescriptorSignature) continue;
    if (auto d = DescriptorAt(q, at, at - data, zip64, std::nullopt, true)) return d;
  }
}

// Methods whose data ends by itself, so decoding finds where it ends.
bool EndsByItself(const Entry& e) {
  switch (e.method) {
    case 8:   // deflate
    case 9:   // deflate64
    case 12:  // bzip2
    case 93:  // zstd
    case 95:  // xz
      return true;
    case 14:  // LZMA, when the encoder wrote its end marker
      return e.flags & 2;
    default:
      return false;
  }
}

std::optional<uint64_t> FindLocalSignature(ArchiveFile& file, uint64_t from) {
  Scanner scan(file, from);
  for (uint64_t at = from;; ++at) {
    std::span<const uint8_t> q = scan.At(at);
    if (q.size() < 30) return std::nullopt;
    if (Le32(q.data()) == kLocalSignature) return at;
  }
}

}  // namespace

std::vector<Entry> WalkLocalHeaders(ArchiveFile& file, const ReadOptions& options,
                                    std::vector<std::string>& warnings) {
  std::vector<Entry> entries;
  uint64_t pos = 0, skipped = 0;
  while (std::optional<uint64_t> found = FindLocalSignature(file, pos)) {
    skipped += *found - pos;
    std::optional<LocalHeader> l = ReadLocalHeader(file, *found);
    if (!l) {
      pos = *found + 1;
      continue;
    }
    Entry e;
    e.from_central = false;
    e.raw_name = l->name;
    e.version_needed = l->version_needed;
    e.flags = l->flags;
    e.method = l->method;
    e.dos_time = l->dos_time;
    e.dos_date = l->dos_date;
    e.crc = l->crc;
    e.compressed_size = l->compressed_size;
    e.uncompressed_size = l->uncompressed_size;
    e.header_offset = l->offset;
    e.data_offset = l->data_offset;
    e.unix_mtime = l->info.mtime;
    e.aes = l->info.aes;
    DecodedName n = DecodeMemberName(e.raw_name, e.flags, 0, false, l->info.unicode_path,
                                     l->info.unicode_path_crc, options.charset);
    e.name = std::move(n.name);
    e.name_escaped = n.escaped;
    if (e.HasDescriptor()) {
      bool zip64 = l->info.has_zip64;
      std::optional<Descriptor> d;
      if (e.method == 0 && !e.Encrypted()) {
        d = ScanStored(file, e.data_offset, zip64);
      } else if (EndsByItself(e) && !e.Encrypted() && options.find_stream_end) {
        if (std::optional<uint64_t> length = options.find_stream_end(e, file)) {
          uint8_t q[kLookahead];
          size_t n = file.ReadAt(e.data_offset + *length, q);
          d = DescriptorAt({q, n}, e.data_offset + *length, *length, zip64, std::nullopt, false);
        }
      }
      if (!d) d = ScanSigned(file, e.data_offset, zip64);
      if (d) {
        e.crc = d->crc;
        e.compressed_size = d->compressed;
        e.uncompressed_size = d->uncompressed;
        e.data_end = d->end;
      } else {
        e.problem = EntryProblem::kPastEnd;
        e.data_end = e.data_offset;
      }
    } else {
      e.data_end = e.data_offset + e.compressed_size;
      if (e.data_end > file.Size() || e.data_end < e.data_offset) {
        e.problem = EntryProblem::kPastEnd;
        e.data_end = e.data_offset;
      } else if (e.method == 0 && !e.IsDirectory() &&
                 e.compressed_size != e.uncompressed_size + (e.Encrypted() ? 12 : 0)) {
        e.problem = EntryProblem::kStoredSizesDiffer;
      }
    }
    // A header whose data cannot be there may be bytes that only look like one (a
    // self-extractor's code): what its name and data would cover is searched again.
    pos = e.problem == EntryProblem::kPastEnd ? *found + 1 : std::max(e.data_end, *found + 4);
    entries.push_back(std::move(e));
  }
  if (skipped)
    warnings.push_back(std::to_string(skipped) + " bytes before or between members skipped");
  return entries;
}

}  // namespace extract::zip
