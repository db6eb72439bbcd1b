#include "extract/codec/lzma.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>

namespace extract {

struct LzmaDecoder::Stream {
  lzma_stream z = LZMA_STREAM_INIT;
};

LzmaDecoder::LzmaDecoder(uint64_t declared_size, bool end_marker)
    : stream_(std::make_unique<Stream>()), declared_(declared_size), end_marker_(end_marker) {}

LzmaDecoder::~LzmaDecoder() {
  lzma_end(&stream_->z);
}

Status LzmaDecoder::Run(StreamBuffers& s) {
  // The 9-byte header first, gathered across buffers.
  while (!started_) {
    if (s.avail_in == 0) return s.final_in ? Status::kDataEnded : Status::kNeedInput;
    size_t take = std::min(sizeof header_ - header_len_, s.avail_in);
    std::copy_n(s.next_in, take, header_ + header_len_);
    header_len_ += take;
    s.next_in += take;
    s.avail_in -= take;
    s.total_in += take;
    if (header_len_ < sizeof header_) continue;
    if ((header_[2] | header_[3] << 8) != 5) return Status::kBadParameter;
    lzma_options_lzma* options = nullptr;
    lzma_filter filter{LZMA_FILTER_LZMA1EXT, nullptr};
    if (lzma_properties_decode(&filter, nullptr, header_ + 4, 5) != LZMA_OK)
      return Status::kBadParameter;
    options = static_cast<lzma_options_lzma*>(filter.options);
    // Without a marker the declared size is the only end, and liblzma is told it. With one,
    // liblzma runs to the marker and the size bound is ours: its mode that takes both (an
    // optional marker after a known size) fails on input that comes in small pieces.
    options->ext_flags = 0;
    // Nothing reaches back further than the member is long, so a dictionary larger than the
    // declared size is never used; a damaged or hostile header could otherwise have liblzma
    // allocate up to 4 GB for it.
    if (declared_ != kSizeUnknown && options->dict_size > declared_)
      options->dict_size = static_cast<uint32_t>(std::max<uint64_t>(declared_, LZMA_DICT_SIZE_MIN));
    lzma_set_ext_size(*options, end_marker_ ? UINT64_MAX : declared_);
    lzma_filter chain[2] = {filter, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_ret rc = lzma_raw_decoder(&stream_->z, chain);
    std::free(options);  // liblzma copies what it needs
    if (rc != LZMA_OK) return Status::kBadParameter;
    started_ = true;
  }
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

Status DecodeLzma(ByteSource& source, ByteSink& sink, uint64_t declared_size, bool end_marker) {
  LzmaDecoder decoder(declared_size, end_marker);
  return DecodeAll(decoder, source, sink);
}

}  // namespace extract
