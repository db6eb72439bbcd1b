// Deflate64 (ZIP method 9): deflate with a 64K window, length code 285 carrying 16 extra bits
// (lengths 3 to 65,538) and distance codes 30 and 31 (up to 65,536 back). No library we build
// on decodes it, so this decoder is our own. The blocks are deflate's (stored, fixed and dynamic
// codes), but code 285 means something else, so it is no decoder for method 8 (zlib is).
#pragma once
#include <cstdint>

#include "extract/codec/codec.h"
#include "extract/codec/out_window.h"
#include "extract/codec/prefix_table.h"

namespace extract {

class Inflater64 {
 public:
  // The declared size when it is not known (the data ends at the final block).
  static constexpr uint64_t kSizeNotKnown = UINT64_MAX;

  // size: the member's uncompressed size; more output than that fails with kSizeExceeded.
  explicit Inflater64(uint64_t size);

  Status Run(StreamBuffers& s);
  Notice LastNotice() const { return Notice::kNone; }

 private:
  static constexpr int kLiteralRoot = 10;
  static constexpr int kDistanceRoot = 8;
  static constexpr int kCodeLengthRoot = 7;
  static constexpr size_t kHistory = 65536;

  enum class Step : uint8_t {
    kHeader,
    kStoredLengths,
    kStored,
    kTableCounts,
    kCodeLengthCodes,
    kCodeLengths,
    kCodeLengthRepeat,
    kSymbol,
    kLengthExtra,
    kDistance,
    kDistanceExtra,
    kCopy,
    kEnd,
    kFailed,
  };

  Status Decode(StreamBuffers& s);
  bool DecodeFast(StreamBuffers& s);
  bool BuildTables(const uint8_t* lengths, unsigned literalCount, unsigned distanceCount);
  Status Fail(Status why);

  BitBuffer in_;
  OutWindow<kHistory, 65536> window_;
  PrefixEntry literals_[PrefixTableBound(288, kLiteralRoot, 15)];
  PrefixEntry distances_[PrefixTableBound(32, kDistanceRoot, 15)];
  PrefixEntry codeLengthTable_[PrefixTableBound(19, kCodeLengthRoot, 7)];
  uint8_t lengths_[288 + 32] = {};  // the code lengths of a dynamic block as they are read
  uint64_t size_;
  uint64_t produced_ = 0;
  uint32_t stored_ = 0;  // bytes left in a stored block
  uint32_t length_ = 0;  // of the match being read or copied
  uint32_t distance_ = 0;
  uint16_t symbol_ = 0;  // the length or distance code whose extra bits are awaited
  uint16_t literalCount_ = 0;
  uint16_t distanceCount_ = 0;
  uint16_t codeLengthCount_ = 0;
  uint16_t filled_ = 0;  // code lengths read so far
  bool finalBlock_ = false;
  Step step_ = Step::kHeader;
  Status failure_ = Status::kDone;
};

// Pull shape: the member's compressed bytes from `source`, its bytes to `sink`.
Status Inflate64(ByteSource& source, ByteSink& sink, uint64_t size);

}  // namespace extract
