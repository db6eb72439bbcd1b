/*
 * Copies input to output until left_ reaches 0; the count is kept between calls, so either buffer
 * may run out at any byte. CopyStored must set the size with Reset before DecodeAll runs the copy.
 */
#include "extract/codec/stored.h"

#include <algorithm>
#include <cstring>

namespace extract {

Status StoredCopy::Run(StreamBuffers& s) {
  // The end is remembered so that a repeated call doesn't count the missing byte twice.
  if (ended_) return Status::kDataEnded;
  while (left_ > 0) {
    if (s.avail_in == 0) {
      if (!s.final_in) return Status::kNeedInput;
      fetched_ += 1;
      ended_ = true;
      return Status::kDataEnded;
    }
    if (s.avail_out == 0) return Status::kNeedOutput;
    size_t n = static_cast<size_t>(std::min<uint64_t>({left_, s.avail_in, s.avail_out}));
    std::memcpy(s.next_out, s.next_in, n);
    s.next_in += n;
    s.avail_in -= n;
    s.total_in += n;
    s.next_out += n;
    s.avail_out -= n;
    s.total_out += n;
    left_ -= n;
    fetched_ += n;
  }
  return Status::kDone;
}

Status CopyStored(ByteSource& source, ByteSink& sink, uint64_t size) {
  StoredCopy copy;
  copy.Reset(size);
  return DecodeAll(copy, source, sink);
}

}  // namespace extract
