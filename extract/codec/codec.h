// The one shape every decoder of the extractor has.
//
// A decoder is an object that owns all of its state (tables, window, bit buffer) and is
// driven by Run() over buffers the caller supplies, the way zlib's inflate is: it takes input
// from next_in/avail_in, puts output at next_out/avail_out, and returns when it is done, when
// it needs more input, when the output buffer is full, or when it failed. It keeps enough
// state to resume exactly where it stopped, so input and output may be split into buffers of
// any size (one byte included) and the output is the same for every split. It never reads
// past avail_in, never writes past avail_out, and never produces more than the declared
// uncompressed size where the method has one. It allocates nothing after construction: its
// size is sizeof() the object (plus what MemoryNeeded() reports for heap tables it owns).
//
// Over Run() sit the pull helpers (DecodeAll and the per-method functions such as
// Unshrink(ByteSource&, ByteSink&)), which are what the extractor's fronts call.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace extract {

enum class Status : uint8_t {
  kDone,           // the member is complete
  kNeedInput,      // give more input (or set final_in: there is none)
  kNeedOutput,     // the output buffer is full; give room and call again
  kNotice,         // a notice the front shows at once (see Notice); call Run() again
  kDataEnded,      // the compressed data ended before the member was complete
  kInvalidCode,    // a code or table the method cannot have
  kStackOverflow,  // shrink: a string longer than its 8,192-entry stack
  kSizeExceeded,   // the data decodes past the member's declared size
  kBadPassword,    // decryption: the check byte does not match
  kBadParameter,   // a method parameter out of range
  kOutputFailed,   // DecodeAll: the sink could not take the output
};

const char* StatusText(Status s);

// Notices after which decoding goes on.
enum class Notice : uint8_t {
  kNone,
  kShrinkBadEscape,  // shrink: code 256 followed by something other than 1 or 2
};

struct StreamBuffers {
  const uint8_t* next_in = nullptr;
  size_t avail_in = 0;
  bool final_in = false;  // no input follows what next_in holds
  uint8_t* next_out = nullptr;
  size_t avail_out = 0;
  uint64_t total_in = 0;   // counted by the decoder
  uint64_t total_out = 0;  // counted by the decoder
};

// Pull shape over the same decoders. A source hands out its bytes in chunks; an empty chunk
// means the data has ended. A sink takes output in chunks; Write() returning false stops the
// decoding (the front could not write). Notices reach the sink while decoding goes on.
class ByteSource {
 public:
  virtual std::span<const uint8_t> Next() = 0;
  // The decoder ended without taking the last `count` bytes of the last chunk: they are the
  // source's again (the data that follows a member, for example).
  virtual void GiveBack(size_t /*count*/) {}

 protected:
  ~ByteSource() = default;
};

class ByteSink {
 public:
  virtual bool Write(std::span<const uint8_t> bytes) = 0;
  virtual void OnNotice(Notice) {}

 protected:
  ~ByteSink() = default;
};

// What the front wants at the end of the data, where the methods' own rules differ.
enum class DataEndRule : uint8_t {
  kStop,     // stop when the compressed data is used up: the member is damaged (zunzip)
  kPadOnes,  // reduce: as the original reader, a missing flag is 1 and a missing byte FFh,
             // and decoding runs on to the uncompressed size (the magazine)
};

// Runs a decoder over a source and a sink until it ends: the common loop of every method's
// pull helper. Decoder is any type with Status Run(StreamBuffers&) and Notice LastNotice().
template <typename Decoder>
Status DecodeAll(Decoder& decoder, ByteSource& source, ByteSink& sink) {
  uint8_t out[16384];
  StreamBuffers s;
  std::span<const uint8_t> chunk;
  for (;;) {
    s.next_out = out;
    s.avail_out = sizeof out;
    Status st = decoder.Run(s);
    size_t produced = sizeof out - s.avail_out;
    if (produced && !sink.Write({out, produced})) return Status::kOutputFailed;
    switch (st) {
      case Status::kNeedOutput:
        break;
      case Status::kNotice:
        sink.OnNotice(decoder.LastNotice());
        break;
      case Status::kNeedInput:
        if (s.final_in) return Status::kDataEnded;
        chunk = source.Next();
        s.next_in = chunk.data();
        s.avail_in = chunk.size();
        s.final_in = chunk.empty();
        break;
      default:
        if (s.avail_in) source.GiveBack(s.avail_in);
        return st;
    }
  }
}

}  // namespace extract
