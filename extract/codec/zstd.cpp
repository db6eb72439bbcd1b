#include "extract/codec/zstd.h"

#include <zstd.h>

#include <algorithm>

namespace extract {

struct ZstdDecoder::Stream {
  ZSTD_DStream* d = nullptr;
  // Before the first frame too: every frame's first four bytes are looked at before libzstd
  // sees them.
  bool frame_done = true;  // the last call ended a frame
  bool first = true;       // no frame has started yet
  uint8_t held[4] = {};    // the bytes after a frame, while they are too few to tell
  size_t held_len = 0;
};

ZstdDecoder::ZstdDecoder(uint64_t declared_size)
    : stream_(std::make_unique<Stream>()), declared_(declared_size) {
  stream_->d = ZSTD_createDStream();
  // libzstd's own window limit (128 MB) stays: a frame asking for more is refused.
  ready_ = stream_->d && !ZSTD_isError(ZSTD_initDStream(stream_->d));
}

ZstdDecoder::~ZstdDecoder() {
  ZSTD_freeDStream(stream_->d);
}

namespace {

// Whether the bytes start a zstd frame or a skippable frame.
bool StartsFrame(const uint8_t* p) {
  uint32_t magic = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
  return magic == 0xFD2FB528u || (magic & 0xFFFFFFF0u) == 0x184D2A50u;
}

}  // namespace

Status ZstdDecoder::Run(StreamBuffers& s) {
  if (!ready_) return Status::kBadParameter;
  Stream& st = *stream_;
  // A member may hold several frames one after another. After a complete frame, the member
  // ends where the input ends or where the next four bytes do not start another frame (the
  // data descriptor of a member whose size was not known beforehand). Those four bytes may
  // arrive split; the ones seen so far are held, and given back (total_in) when they turn out
  // not to be a frame.
  Status result = BoundedRun(s, declared_, ended_, [&st, &s](StepIo& io) {
    if (st.frame_done && st.held_len < 4) {
      size_t take = std::min<size_t>(4 - st.held_len, io.in_len);
      std::copy_n(io.in, take, st.held + st.held_len);
      st.held_len += take;
      io.consumed = take;
      if (st.held_len < 4) {
        if (!s.final_in || take != io.in_len) return StepResult::kGoing;
        // Data that ends in what could only have been the first frame's start is damaged.
        return st.first && st.held_len ? StepResult::kFailed : StepResult::kEnded;
      }
      // The member's data must start with a frame of today's format: libzstd would also take
      // the magic numbers of its early formats, which ZIP never held.
      if (!StartsFrame(st.held)) return st.first ? StepResult::kFailed : StepResult::kEnded;
    }
    if (st.held_len == 4) {  // the held start of the next frame goes to the library first
      ZSTD_inBuffer in{st.held, 4, 0};
      ZSTD_outBuffer out{io.out, io.out_len, 0};
      size_t rc = ZSTD_decompressStream(st.d, &out, &in);
      if (ZSTD_isError(rc)) return StepResult::kFailed;
      st.held_len = 0;  // a frame header of 4 bytes is always taken whole into zstd's buffer
      st.frame_done = false;
      st.first = false;
      io.produced = out.pos;
      return StepResult::kGoing;
    }
    ZSTD_inBuffer in{io.in, io.in_len, 0};
    ZSTD_outBuffer out{io.out, io.out_len, 0};
    size_t rc = ZSTD_decompressStream(st.d, &out, &in);
    io.consumed = in.pos;
    io.produced = out.pos;
    if (ZSTD_isError(rc)) return StepResult::kFailed;
    if (io.consumed || io.produced) st.frame_done = rc == 0;
    return StepResult::kGoing;
  });
  if (ended_ && st.held_len) {
    s.total_in -= st.held_len;
    st.held_len = 0;
  }
  return result;
}

Status DecodeZstd(ByteSource& source, ByteSink& sink, uint64_t declared_size) {
  ZstdDecoder decoder(declared_size);
  if (!decoder.Ready()) return Status::kBadParameter;
  return DecodeAll(decoder, source, sink);
}

}  // namespace extract
