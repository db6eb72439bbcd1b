// Runs a decoder of the codec shape in-process over its input split into buffers of chosen
// sizes, the way a front or another program would drive it, and records what came out.
#pragma once
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "extract/codec/codec.h"

namespace extract_test {

struct Split {
  const char* name;
  size_t in;            // bytes of input a call; 0: all at once
  size_t out;           // room for output a call; 0: a megabyte
  bool random = false;  // sizes from 1 up to `in` / `out`, drawn afresh each call
};

inline void PrintTo(const Split& split, std::ostream* os) {
  *os << split.name;
}

// Whole buffers, one byte at a time, odd sizes and random sizes.
const std::vector<Split>& Splits();

struct Decoded {
  extract::Status status = extract::Status::kDone;
  std::vector<uint8_t> output;
  int notices = 0;
  uint64_t consumed = 0;      // input bytes the decoder took
  bool wroteOutside = false;  // it wrote past the room it was given
  bool overran = false;       // it did not end within a bound on calls
};

template <typename Decoder>
Decoded RunDecoder(Decoder& decoder, const std::vector<uint8_t>& input, const Split& split) {
  Decoded d;
  std::mt19937 rng(4);
  auto pick = [&](size_t limit, size_t whole) -> size_t {
    if (limit == 0) return whole;
    if (!split.random) return limit;
    return 1 + rng() % limit;
  };
  constexpr size_t kCanary = 16;
  std::vector<uint8_t> room;
  extract::StreamBuffers s;
  size_t offset = 0;
  for (long calls = 0; calls < 200'000'000; ++calls) {
    size_t roomSize = pick(split.out, 1 << 20);
    room.assign(roomSize + kCanary, 0xA5);
    s.next_out = room.data();
    s.avail_out = roomSize;
    extract::Status st = decoder.Run(s);
    size_t produced = roomSize - s.avail_out;
    d.output.insert(d.output.end(), room.begin(), room.begin() + static_cast<long>(produced));
    for (size_t i = roomSize; i < room.size(); ++i) d.wroteOutside |= room[i] != 0xA5;
    switch (st) {
      case extract::Status::kNeedOutput:
        continue;
      case extract::Status::kNeedInput: {
        size_t n = std::min(pick(split.in, input.size()), input.size() - offset);
        s.next_in = input.data() + offset;
        s.avail_in = n;
        s.final_in = n == 0;
        offset += n;
        continue;
      }
      case extract::Status::kNotice:
        ++d.notices;
        continue;
      default:
        d.status = st;
        d.consumed = offset - s.avail_in;
        return d;
    }
  }
  d.overran = true;
  return d;
}

std::string Hex(const std::vector<uint8_t>& bytes);

// `data` in the form zpack gives it by `method` (1 shrunk, 2-5 reduced with factor 1-4).
std::vector<uint8_t> Packed(const std::vector<uint8_t>& data, int method);

}  // namespace extract_test
