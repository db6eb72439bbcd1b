// bzip2 (method 12) through libbz2, in the decoders' one shape.
#pragma once
#include <cstdint>
#include <memory>

#include "extract/codec/bounded_step.h"
#include "extract/codec/codec.h"

namespace extract {

class Bunzipper {
 public:
  // declared_size: the member's uncompressed size, or kSizeUnknown.
  explicit Bunzipper(uint64_t declared_size);
  ~Bunzipper();
  Bunzipper(const Bunzipper&) = delete;
  Bunzipper& operator=(const Bunzipper&) = delete;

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

Status Bunzip2(ByteSource& source, ByteSink& sink, uint64_t declared_size);

}  // namespace extract
