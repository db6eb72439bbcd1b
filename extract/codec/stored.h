// Method 0, stored: the compressed data is the member, byte for byte, up to its size.
#pragma once
#include <cstdint>

#include "extract/codec/codec.h"

namespace extract {

class StoredCopy {
 public:
  StoredCopy() = default;
  void Reset(uint64_t size) {
    left_ = size;
    fetched_ = 0;
    ended_ = false;
  }
  // kDone at the size; kDataEnded when the data stops short of it.
  Status Run(StreamBuffers& s);
  Notice LastNotice() const { return Notice::kNone; }
  // The first reader also fetched the missing byte that told it the data had ended.
  uint64_t InputFetched() const { return fetched_; }

 private:
  uint64_t left_ = 0;
  uint64_t fetched_ = 0;
  bool ended_ = false;
};

Status CopyStored(ByteSource& source, ByteSink& sink, uint64_t size);

}  // namespace extract
