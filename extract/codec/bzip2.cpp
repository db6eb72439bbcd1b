/*
 * Decompresses bzip2 data by lending the caller's buffers to libbz2 one call at a time. The
 * constructor sets the library up, Run() gives BoundedRun a step that makes a single library call,
 * and BoundedRun enforces the declared size. Bunzip2() drives the same object from a source to a
 * sink.
 */
#include "extract/codec/bzip2.h"

#include <bzlib.h>

#include <climits>

namespace extract {

struct Bunzipper::Stream {
  bz_stream bz{};
};

Bunzipper::Bunzipper(uint64_t declared_size)
    : stream_(std::make_unique<Stream>()), declared_(declared_size) {
  ready_ = BZ2_bzDecompressInit(&stream_->bz, 0, 0) == BZ_OK;
}

Bunzipper::~Bunzipper() {
  if (ready_) BZ2_bzDecompressEnd(&stream_->bz);
}

Status Bunzipper::Run(StreamBuffers& s) {
  if (!ready_) return Status::kBadParameter;
  bz_stream& bz = stream_->bz;
  return BoundedRun(s, declared_, ended_, [&bz](StepIo& io) {
    bz.next_in = reinterpret_cast<char*>(const_cast<uint8_t*>(io.in));
    // libbz2 counts in unsigned int, so a larger buffer is offered in part and BoundedRun's loop
    // offers the rest.
    bz.avail_in = static_cast<unsigned>(std::min<size_t>(io.in_len, UINT_MAX));
    bz.next_out = reinterpret_cast<char*>(io.out);
    bz.avail_out = static_cast<unsigned>(std::min<size_t>(io.out_len, UINT_MAX));
    unsigned in_before = bz.avail_in, out_before = bz.avail_out;
    int rc = BZ2_bzDecompress(&bz);
    io.consumed = in_before - bz.avail_in;
    io.produced = out_before - bz.avail_out;
    if (rc == BZ_STREAM_END) return StepResult::kEnded;
    if (rc == BZ_OK) return StepResult::kGoing;
    return StepResult::kFailed;
  });
}

Status Bunzip2(ByteSource& source, ByteSink& sink, uint64_t declared_size) {
  Bunzipper decoder(declared_size);
  if (!decoder.Ready()) return Status::kBadParameter;
  return DecodeAll(decoder, source, sink);
}

}  // namespace extract
