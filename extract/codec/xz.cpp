#include "extract/codec/xz.h"

#include <lzma.h>

namespace extract {

struct XzDecoder::Stream {
  lzma_stream z = LZMA_STREAM_INIT;
};

XzDecoder::XzDecoder(uint64_t declared_size)
    : stream_(std::make_unique<Stream>()), declared_(declared_size) {
  // No memory limit of liblzma's own: the dictionary is what the stream asks for, as with
  // every other reader of these archives. The check (CRC or SHA) is verified by liblzma.
  ready_ = lzma_stream_decoder(&stream_->z, UINT64_MAX, 0) == LZMA_OK;
}

XzDecoder::~XzDecoder() {
  lzma_end(&stream_->z);
}

Status XzDecoder::Run(StreamBuffers& s) {
  if (!ready_) return Status::kBadParameter;
  lzma_stream& z = stream_->z;
  return BoundedRun(s, declared_, ended_, [&z](StepIo& io) {
    z.next_in = io.in;
    z.avail_in = io.in_len;
    z.next_out = io.out;
    z.avail_out = io.out_len;
    lzma_ret rc = lzma_code(&z, LZMA_RUN);
    io.consumed = io.in_len - z.avail_in;
    io.produced = io.out_len - z.avail_out;
    if (rc == LZMA_STREAM_END) return StepResult::kEnded;
    if (rc == LZMA_OK || rc == LZMA_BUF_ERROR) return StepResult::kGoing;
    return StepResult::kFailed;
  });
}

Status DecodeXz(ByteSource& source, ByteSink& sink, uint64_t declared_size) {
  XzDecoder decoder(declared_size);
  if (!decoder.Ready()) return Status::kBadParameter;
  return DecodeAll(decoder, source, sink);
}

}  // namespace extract
