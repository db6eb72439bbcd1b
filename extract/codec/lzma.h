// LZMA (method 14) through liblzma, in the decoders' one shape.
//
// ZIP puts a header of its own before the LZMA data: two bytes of encoder version, two bytes
// giving the size of the properties (5), then the 5 property bytes (lc/lp/pb and the
// dictionary size). The data ends at the declared size, with an end marker after it when the
// member's flag bit 1 says the encoder wrote one.
#pragma once
#include <cstdint>
#include <memory>

#include "extract/codec/bounded_step.h"
#include "extract/codec/codec.h"

namespace extract {

class LzmaDecoder {
 public:
  // declared_size: the member's uncompressed size, or kSizeUnknown (then the end marker
  // must be there); end_marker: the member's flag bit 1.
  LzmaDecoder(uint64_t declared_size, bool end_marker);
  ~LzmaDecoder();
  LzmaDecoder(const LzmaDecoder&) = delete;
  LzmaDecoder& operator=(const LzmaDecoder&) = delete;

  Status Run(StreamBuffers& s);
  Notice LastNotice() const { return Notice::kNone; }
  bool Ready() const { return true; }

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
  uint64_t declared_;
  bool end_marker_;
  uint8_t header_[9] = {};
  size_t header_len_ = 0;
  bool started_ = false;
  bool ended_ = false;
};

Status DecodeLzma(ByteSource& source, ByteSink& sink, uint64_t declared_size, bool end_marker);

}  // namespace extract
