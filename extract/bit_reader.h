// Bits of the current member's compressed data, least significant first, for both decoders.
#pragma once

namespace extract {

void ResetBitReader();  // the next TakeBits fetches its first byte
// The next n bits (1 to 16) as an unsigned value, the first bit taken lowest; -1 when the data
// ran out before n bits were gathered.
int TakeBits(int n);

}  // namespace extract
