// Method 1, shrunk: LZW from 9 bits upward with the escape code 256 (sub-code 1: wider codes,
// 2: partial clearing) and reuse of cleared codes through a free list.
#pragma once

namespace extract {

bool AllocateShrinkTables();  // false as soon as one block cannot be had
void DecodeShrunk();          // the current member, to WriteOutputByte
void ReleaseShrinkTables();   // blocks never obtained are skipped

}  // namespace extract
