#include "extract/codec/xz.h"

#include <lzma.h>

namespace extract {

struct XzDecoder::Stream {
  lzma_stream z = LZMA_STREAM_INIT;
  // A member may hold several streams one after another (parallel encoders write them).
  // After each, the next one's magic is looked for byte by byte: anything else (a data
  // descriptor, the next header) ends the member's data.
  bool between = false;
  size_t magic = 0;  // bytes of the next stream's magic seen so far
};

namespace {
constexpr uint8_t kXzMagic[6] = {0xFD, '7', 'z', 'X', 'Z', 0};
}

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
  Stream& st = *stream_;
  return BoundedRun(s, declared_, ended_, [&st, &s](StepIo& io) {
    lzma_stream& z = st.z;
    if (st.between) {
      size_t i = 0;
      while (i < io.in_len && st.magic < sizeof kXzMagic && io.in[i] == kXzMagic[st.magic]) {
        ++i;
        ++st.magic;
      }
      io.consumed = i;
      if (st.magic < sizeof kXzMagic)
        return i < io.in_len || s.final_in ? StepResult::kEnded : StepResult::kGoing;
      if (lzma_stream_decoder(&z, UINT64_MAX, 0) != LZMA_OK) return StepResult::kFailed;
      z.next_in = kXzMagic;
      z.avail_in = sizeof kXzMagic;
      z.next_out = io.out;
      z.avail_out = io.out_len;
      if (lzma_code(&z, LZMA_RUN) != LZMA_OK || z.avail_in != 0) return StepResult::kFailed;
      io.produced = io.out_len - z.avail_out;
      st.between = false;
      st.magic = 0;
      return StepResult::kGoing;
    }
    z.next_in = io.in;
    z.avail_in = io.in_len;
    z.next_out = io.out;
    z.avail_out = io.out_len;
    lzma_ret rc = lzma_code(&z, LZMA_RUN);
    io.consumed = io.in_len - z.avail_in;
    io.produced = io.out_len - z.avail_out;
    if (rc == LZMA_STREAM_END) {
      st.between = true;
      return StepResult::kGoing;
    }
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
