// PPMd members (ZIP method 98: PPMd variant I, revision 1), decoded by libarchive's ZIP reader.
// It is handed one member at a time, as a stream of its own: a local header made here for the
// member (its method and sizes, no encryption, no data descriptor), then the member's
// compressed bytes as the source gives them, already decrypted. Nothing else of the archive
// reaches it, and the caller checks the size and CRC-32 of what comes out, as for every method.
#pragma once
#include <cstdint>
#include <string>

#include "extract/codec/codec.h"

namespace zunzip {

inline constexpr uint16_t kPpmdMethod = 98;

// Pull shape, as the decoders' helpers: `source` gives the compressed data in chunks (an empty
// one when it has ended or must stop), `sink` takes the output in chunks (false stops it).
// kDone when the data ended with its end mark; kOutputFailed when the sink stopped it; else
// kInvalidCode with libarchive's own words in *message.
extract::Status DecodePpmd(uint64_t compressed_size, uint64_t uncompressed_size,
                           extract::ByteSource& source, extract::ByteSink& sink,
                           std::string* message);

}  // namespace zunzip
