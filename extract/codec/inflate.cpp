/*
 * Decodes raw deflate data by lending zlib's inflate the caller's buffers step by step, each step
 * telling BoundedRun what it consumed and produced and whether the stream ended.
 */
#include "extract/codec/inflate.h"

#include <zlib.h>

#include <climits>

namespace extract {

struct Inflater::Stream {
  z_stream z{};
};

Inflater::Inflater(uint64_t declared_size)
    : stream_(std::make_unique<Stream>()), declared_(declared_size) {
  // Negative window bits: raw deflate data, no zlib header or trailer, as ZIP stores it.
  ready_ = inflateInit2(&stream_->z, -MAX_WBITS) == Z_OK;
}

Inflater::~Inflater() {
  if (ready_) inflateEnd(&stream_->z);
}

Status Inflater::Run(StreamBuffers& s) {
  if (!ready_) return Status::kBadParameter;
  z_stream& z = stream_->z;
  return BoundedRun(s, declared_, ended_, [&z](StepIo& io) {
    z.next_in = const_cast<Bytef*>(io.in);
    // zlib counts in uInt, which can be narrower than size_t: a bare cast of 4 GiB would give 0,
    // so the length is capped first.
    z.avail_in = static_cast<uInt>(std::min<size_t>(io.in_len, UINT_MAX));
    z.next_out = io.out;
    z.avail_out = static_cast<uInt>(std::min<size_t>(io.out_len, UINT_MAX));
    uInt in_before = z.avail_in, out_before = z.avail_out;
    int rc = inflate(&z, Z_NO_FLUSH);
    io.consumed = in_before - z.avail_in;
    io.produced = out_before - z.avail_out;
    if (rc == Z_STREAM_END) return StepResult::kEnded;
    // Z_BUF_ERROR is not fatal: this call could make no progress, and inflate can go on once it
    // has more input or output room.
    if (rc == Z_OK || rc == Z_BUF_ERROR) return StepResult::kGoing;
    return StepResult::kFailed;  // Z_DATA_ERROR, Z_MEM_ERROR, Z_NEED_DICT
  });
}

Status Inflate(ByteSource& source, ByteSink& sink, uint64_t declared_size) {
  Inflater decoder(declared_size);
  if (!decoder.Ready()) return Status::kBadParameter;
  return DecodeAll(decoder, source, sink);
}

}  // namespace extract
