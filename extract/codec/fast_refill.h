// The decoders' fast loops keep their bit buffer in locals and refill it eight input bytes at
// a time, least significant bit first.
#pragma once
#include <cstdint>
#include <cstring>

namespace extract {

// Loads the eight bytes at `in` above the `count` bits ready and moves `in` past the whole
// bytes that fitted: at least 56 bits are ready after it. The bits above the count come from
// the next bytes and are those bytes' own, so loading them again on the next refill changes
// nothing. The caller makes sure eight bytes are there to read.
template <typename Count>
inline void RefillEight(uint64_t& bits, Count& count, const uint8_t*& in) {
  uint64_t word;
  std::memcpy(&word, in, 8);
  bits |= word << count;
  in += (63 - count) >> 3;
  count |= 56;
}

}  // namespace extract
