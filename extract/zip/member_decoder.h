// A decoder for a member's method, chosen by number, behind one interface; and the reading
// of a member's data from the archive through it.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>

#include "extract/codec/codec.h"
#include "extract/zip/archive_file.h"
#include "extract/zip/entry.h"

namespace extract::zip {

class MemberDecoder {
 public:
  virtual ~MemberDecoder() = default;
  virtual Status Run(StreamBuffers& s) = 0;
  virtual Notice LastNotice() const = 0;
};

// Null when this program has no decoder for the method. `declared` is the uncompressed size,
// or kSizeUnknown.
std::unique_ptr<MemberDecoder> MakeDecoder(uint16_t method, uint16_t flags, uint64_t declared);
bool CanDecode(uint16_t method);

// The length of a member's compressed data, found by decoding it until its data ends by
// itself (the walk's StreamEndFinder).
std::optional<uint64_t> FindStreamEnd(const Entry& e, ArchiveFile& file);

}  // namespace extract::zip
