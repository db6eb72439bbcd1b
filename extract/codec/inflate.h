// Deflate (method 8) through zlib's raw inflate, in the decoders' one shape.
#pragma once
#include <cstdint>
#include <memory>

#include "extract/codec/bounded_step.h"
#include "extract/codec/codec.h"

namespace extract {

class Inflater {
 public:
  // declared_size: the member's uncompressed size, or kSizeUnknown.
  explicit Inflater(uint64_t declared_size);
  ~Inflater();
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  Status Run(StreamBuffers& s);
  Notice LastNotice() const { return Notice::kNone; }
  // False when zlib could not set its state up (out of memory).
  bool Ready() const { return ready_; }

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;  // zlib keeps a pointer to its stream: it must not move
  uint64_t declared_;
  bool ready_ = false;
  bool ended_ = false;
};

Status Inflate(ByteSource& source, ByteSink& sink, uint64_t declared_size);

}  // namespace extract
