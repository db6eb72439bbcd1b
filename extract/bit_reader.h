// Bits of the current member's compressed data, least significant first, for both decoders.
#pragma once

namespace extract {

struct BitReader {
  int last = -1;  // the last value fetched, -1 once the data ran out
  int buffer = 0;
  int left = 0;  // bits left in the buffer
  bool fetchFirst = true;
};
extern BitReader bits;

void ResetBitReader();  // the next TakeBits fetches its first byte
// The general case: fetching, values across bytes, the end of the data.
int TakeBitsSlowly(int n);

// The next n bits (1 to 16) as an unsigned value, the first bit taken lowest; -1 when the data
// ran out before n bits were gathered. A value that leaves bits in the buffer needs no fetch
// and is taken inline.
inline int TakeBits(int n) {
  if (n < bits.left && !bits.fetchFirst) {
    int value = bits.buffer & ((1 << n) - 1);
    bits.buffer >>= n;
    bits.left -= n;
    return value;
  }
  return TakeBitsSlowly(n);
}

}  // namespace extract
