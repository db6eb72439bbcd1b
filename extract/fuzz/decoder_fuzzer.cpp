// One decoder over arbitrary bytes, built once per method (ZFUZZ_METHOD names it). Each input
// is decoded twice: all of it at once, and again through input and output buffers of sizes
// drawn from the input's first byte. The two runs must end the same way and give the same bytes,
// neither may write past the room it was given (the room ends where its allocation does, so
// the address sanitizer sees a byte too far), nor produce more than the declared size, nor
// take more calls than the data can explain.
//
// (Where the data is damaged, only the bytes given out before the fault must agree.)
//
// Input: byte 0 the split, bytes 1-3 the declared size (17 bits), byte 4 the method's flags,
// then the compressed data.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "extract/codec/bzip2.h"
#include "extract/codec/codec.h"
#include "extract/codec/explode.h"
#include "extract/codec/inflate.h"
#include "extract/codec/inflate64.h"
#include "extract/codec/lzma.h"
#include "extract/codec/pkcrypt.h"
#include "extract/codec/stored.h"
#include "extract/codec/unreduce.h"
#include "extract/codec/unshrink.h"
#include "extract/codec/xz.h"
#include "extract/codec/zstd.h"

namespace {

using extract::Status;

// Declared sizes up to 128 KB keep every run short; unshrink has no size and is held to
// kOutputCap instead.
constexpr uint64_t kOutputCap = 1u << 20;

struct Parameters {
  uint64_t size;  // the declared uncompressed size
  uint8_t flags;  // method flags: explode's bits 1-2, reduce's data-end rule, LZMA's end marker
};

Parameters ReadParameters(const uint8_t* p) {
  Parameters m;
  m.size = (static_cast<uint64_t>(p[0]) | static_cast<uint64_t>(p[1]) << 8 |
            static_cast<uint64_t>(p[2] & 0x01) << 16);
  m.flags = p[3];
  return m;
}

struct Made {
  std::unique_ptr<void, void (*)(void*)> decoder{nullptr, [](void*) {}};
  Status (*run)(void*, extract::StreamBuffers&) = nullptr;
  bool sized = true;  // never more output than m.size
};

template <typename D>
Made Wrap(std::unique_ptr<D> d, bool sized) {
  Made made;
  made.decoder = {d.release(), [](void* p) { delete static_cast<D*>(p); }};
  made.run = [](void* p, extract::StreamBuffers& s) { return static_cast<D*>(p)->Run(s); };
  made.sized = sized;
  return made;
}

// The decoders that are Debian's libraries behind the one shape. Which fault such a library
// names in damaged data may depend on how much of it it saw at once (too little room for
// output or a broken block); only that it failed, and what it gave out, must agree.
#if defined(ZFUZZ_INFLATE) || defined(ZFUZZ_BZIP2) || defined(ZFUZZ_LZMA) || defined(ZFUZZ_XZ) || \
    defined(ZFUZZ_ZSTD)
constexpr bool kLibrary = true;
#else
constexpr bool kLibrary = false;
#endif

Made MakeDecoder(const Parameters& m) {
#if defined(ZFUZZ_UNSHRINK)
  (void)m;
  return Wrap(std::make_unique<extract::UnshrinkDecoder>(), false);
#elif defined(ZFUZZ_UNREDUCE)
  auto d = std::make_unique<extract::UnreduceDecoder>();
  d->Reset(1 + (m.flags & 3), static_cast<uint32_t>(m.size),
           (m.flags & 4) ? extract::DataEndRule::kPadOnes : extract::DataEndRule::kStop);
  return Wrap(std::move(d), true);
#elif defined(ZFUZZ_STORED)
  auto d = std::make_unique<extract::StoredCopy>();
  d->Reset(m.size);
  return Wrap(std::move(d), true);
#elif defined(ZFUZZ_EXPLODE)
  return Wrap(std::make_unique<extract::Exploder>(m.flags & 6, m.size), true);
#elif defined(ZFUZZ_INFLATE64)
  return Wrap(std::make_unique<extract::Inflater64>(m.size), true);
#elif defined(ZFUZZ_PKCRYPT)
  static constexpr uint8_t kPassword[] = {'z', 'e', 'p', 'h', 'y', 'r'};
  (void)m.size;
  return Wrap(std::make_unique<extract::TraditionalDecrypter>(kPassword, m.flags), false);
#elif defined(ZFUZZ_INFLATE)
  return Wrap(std::make_unique<extract::Inflater>(m.size), true);
#elif defined(ZFUZZ_BZIP2)
  return Wrap(std::make_unique<extract::Bunzipper>(m.size), true);
#elif defined(ZFUZZ_LZMA)
  return Wrap(std::make_unique<extract::LzmaDecoder>(m.size, (m.flags & 1) != 0), true);
#elif defined(ZFUZZ_XZ)
  return Wrap(std::make_unique<extract::XzDecoder>(m.size), true);
#elif defined(ZFUZZ_ZSTD)
  return Wrap(std::make_unique<extract::ZstdDecoder>(m.size), true);
#else
#error "ZFUZZ_METHOD names no decoder"
#endif
}

struct Run {
  Status status = Status::kDone;
  std::vector<uint8_t> output;
  bool capped = false;
};

// Buffer sizes from 1 to `limit` drawn from `seed`; a limit of 0 gives everything at once.
class Sizes {
 public:
  Sizes(uint32_t seed, size_t limit) : state_(seed * 2654435761u + 1), limit_(limit) {}
  size_t Next(size_t whole) {
    if (limit_ == 0) return whole;
    state_ = state_ * 1103515245u + 12345u;
    return std::min(whole, 1 + (state_ >> 8) % limit_);
  }

 private:
  uint32_t state_;
  size_t limit_;
};

Run Decode(const Parameters& m, const uint8_t* data, size_t size, Sizes in, Sizes out) {
  Made made = MakeDecoder(m);
  Run r;
  constexpr size_t kRoom = 1 << 16;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kRoom]);
  extract::StreamBuffers s;
  size_t offset = 0;
  // Every call either takes input, gives output or ends; anything more is a decoder that
  // spins without progress.
  const uint64_t callLimit = 64 + 4 * (size + kOutputCap);
  for (uint64_t calls = 0;; ++calls) {
    if (calls > callLimit) std::abort();
    size_t room = out.Next(kRoom);
    uint8_t* start = buffer.get() + kRoom - room;  // the room ends where the allocation does
    s.next_out = start;
    s.avail_out = room;
    Status st = made.run(made.decoder.get(), s);
    size_t produced = room - s.avail_out;
    if (s.next_out != start + produced) std::abort();
    r.output.insert(r.output.end(), start, start + produced);
    if (made.sized && r.output.size() > m.size) std::abort();
    if (r.output.size() > kOutputCap) {
      r.capped = true;
      return r;
    }
    switch (st) {
      case Status::kNeedOutput:
      case Status::kNotice:
        continue;
      case Status::kNeedInput: {
        if (s.final_in) std::abort();  // asked again after it was told there is no more
        size_t n = in.Next(size - offset);
        s.next_in = data + offset;
        s.avail_in = n;
        s.final_in = offset + n == size;
        offset += n;
        continue;
      }
      default:
        r.status = st;
        return r;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  Parameters m = ReadParameters(data + 1);
  uint8_t split = data[0];
  const uint8_t* body = data + 5;
  size_t bodySize = size - 5;
  // The body in an allocation of its own size, so that a read past it is seen.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[bodySize ? bodySize : 1]);
  if (bodySize) std::memcpy(copy.get(), body, bodySize);

  Run whole = Decode(m, copy.get(), bodySize, Sizes(0, 0), Sizes(0, 0));
  static constexpr size_t kLimits[] = {1, 2, 7, 64, 1000};
  Run split1 = Decode(m, copy.get(), bodySize, Sizes(split, kLimits[split % 5]),
                      Sizes(split >> 3, kLimits[(split >> 3) % 5]));
  if (whole.capped || split1.capped) return 0;
  // A complete member comes out the same whatever the buffers. Where the data is damaged, how
  // much a decoder gives out before it sees the fault may depend on them (a library decoder
  // checks a block's CRC after writing it), but what it gives out is the same bytes.
  const std::vector<uint8_t>& shorter =
      whole.output.size() < split1.output.size() ? whole.output : split1.output;
  const std::vector<uint8_t>& longer =
      whole.output.size() < split1.output.size() ? split1.output : whole.output;
  bool bothDone = whole.status == extract::Status::kDone && split1.status == extract::Status::kDone;
  bool agree = bothDone ? whole.output == split1.output
                        : std::equal(shorter.begin(), shorter.end(), longer.begin());
  bool sameEnd =
      whole.status == split1.status || (kLibrary && whole.status != extract::Status::kDone &&
                                        split1.status != extract::Status::kDone);
  if (!sameEnd || !agree) {
    std::fprintf(stderr, "whole: %s, %zu bytes; split: %s, %zu bytes\n",
                 extract::StatusText(whole.status), whole.output.size(),
                 extract::StatusText(split1.status), split1.output.size());
    std::abort();
  }
  return 0;
}
