#include "extract/bit_reader.h"

#include <algorithm>

#include "extract/archive_input.h"

namespace extract {
namespace {

constexpr int kLowMask[9] = {0x00, 0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xFF};

}  // namespace

BitReader bits;

void ResetBitReader() {
  bits.fetchFirst = true;
  bits.left = 0;
}

int TakeBitsSlowly(int n) {
  if (bits.fetchFirst) {
    int v = ReadCompressedByte();
    if (v == -1) return -1;  // the flag stays set
    bits.last = v;
    bits.buffer = v;
    bits.left = 8;
    bits.fetchFirst = false;
  }
  int value = 0;
  int need = n;
  while (need > 0 && bits.last != -1) {
    int take = std::min(need, bits.left);
    value |= (bits.buffer & kLowMask[take]) << (n - need);
    bits.buffer >>= take;
    need -= take;
    bits.left -= take;
    // The next byte is fetched as soon as this one is used up, even when the value is
    // complete: a value ending exactly at the end of the data is still delivered.
    if (bits.left == 0) {
      bits.last = ReadCompressedByte();
      if (bits.last == -1) break;
      bits.buffer = bits.last;
      bits.left = 8;
    }
  }
  return need == 0 ? value : -1;
}

}  // namespace extract
