// xz (method 95): a whole .xz stream, through liblzma, in the decoders' one shape.
#pragma once
#include <cstdint>
#include <memory>

#include "extract/codec/bounded_step.h"
#include "extract/codec/codec.h"

namespace extract {

class XzDecoder {
 public:
  // declared_size: the member's uncompressed size, or kSizeUnknown.
  explicit XzDecoder(uint64_t declared_size);
  ~XzDecoder();
  XzDecoder(const XzDecoder&) = delete;
  XzDecoder& operator=(const XzDecoder&) = delete;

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

Status DecodeXz(ByteSource& source, ByteSink& sink, uint64_t declared_size);

}  // namespace extract
