// Zstandard (method 93): zstd frames, through libzstd, in the decoders' one shape.
#pragma once
#include <cstdint>
#include <memory>

#include "extract/codec/bounded_step.h"
#include "extract/codec/codec.h"

namespace extract {

class ZstdDecoder {
 public:
  // declared_size: the member's uncompressed size, or kSizeUnknown.
  explicit ZstdDecoder(uint64_t declared_size);
  ~ZstdDecoder();
  ZstdDecoder(const ZstdDecoder&) = delete;
  ZstdDecoder& operator=(const ZstdDecoder&) = delete;

  Status Run(StreamBuffers& s);
  Notice LastNotice() const { return Notice::kNone; }
  // False when the library could not set its state up.
  bool Ready() const { return ready_; }

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;  // the library's state points back at it: it must not move
  uint64_t declared_;
  bool ready_ = false;
  bool ended_ = false;
};

Status DecodeZstd(ByteSource& source, ByteSink& sink, uint64_t declared_size);

}  // namespace extract
