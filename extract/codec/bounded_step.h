// The loop that puts a library's streaming decoder (zlib, libbz2, liblzma, libzstd) into the
// decoders' one shape: Run() over the caller's buffers, resumable at any split, and never
// past the member's declared size.
//
// The library is asked for at most the bytes the declared size still allows. Once that many
// have come out, it is given a one-byte probe buffer: the stream must then end (done) or ask
// for input; a byte in the probe means the data decodes past the declared size.
#pragma once
#include <algorithm>
#include <cstdint>

#include "extract/codec/codec.h"

namespace extract {

// Declared size of a member whose size is not known beforehand (a data descriptor follows).
inline constexpr uint64_t kSizeUnknown = UINT64_MAX;

enum class StepResult : uint8_t { kGoing, kEnded, kFailed };

struct StepIo {
  const uint8_t* in;
  size_t in_len;
  uint8_t* out;
  size_t out_len;
  size_t consumed = 0;  // set by the step
  size_t produced = 0;  // set by the step
};

// Step is callable as StepResult(StepIo&): one call of the library's decode function.
template <typename Step>
Status BoundedRun(StreamBuffers& s, uint64_t declared, bool& ended, Step&& step) {
  if (ended) return Status::kDone;
  for (;;) {
    uint64_t room = declared - std::min(declared, s.total_out);
    uint8_t probe = 0;
    bool probing = room == 0;
    if (!probing && s.avail_out == 0) return Status::kNeedOutput;
    StepIo io{s.next_in, s.avail_in, probing ? &probe : s.next_out,
              probing ? 1 : static_cast<size_t>(std::min<uint64_t>(s.avail_out, room))};
    StepResult r = step(io);
    s.next_in += io.consumed;
    s.avail_in -= io.consumed;
    s.total_in += io.consumed;
    if (probing && io.produced) return Status::kSizeExceeded;
    if (!probing) {
      s.next_out += io.produced;
      s.avail_out -= io.produced;
      s.total_out += io.produced;
    }
    if (r == StepResult::kFailed) return Status::kInvalidCode;
    if (r == StepResult::kEnded) {
      ended = true;
      return Status::kDone;
    }
    if (io.consumed == 0 && io.produced == 0) {
      if (s.avail_in == 0) return s.final_in ? Status::kDataEnded : Status::kNeedInput;
      if (!probing && s.avail_out == 0) return Status::kNeedOutput;
      return Status::kInvalidCode;  // input offered, room given, and the library took none
    }
  }
}

}  // namespace extract
