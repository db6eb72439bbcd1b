/*
 * Builds the two-level table in passes: root slots start invalid, each slot that longer codes
 * share gets a subtable sized for the longest of them, and symbols then overwrite the entries they
 * match. Subtables must be placed before the symbols, because a long code finds its own through
 * the root's link.
 */
#include "extract/codec/prefix_table.h"

namespace extract {

size_t BuildPrefixTable(const uint16_t* codes, const uint8_t* lengths, size_t count, int rootBits,
                        PrefixEntry* table, size_t capacity) {
  const size_t root = size_t{1} << rootBits;
  const uint32_t rootMask = static_cast<uint32_t>(root - 1);
  if (capacity < root) return 0;
  for (size_t i = 0; i < root; ++i)
    table[i] = {0, static_cast<uint8_t>(rootBits), PrefixKind::kInvalid};

  // The widest subtable each root slot needs: the longest code starting with its bits.
  uint8_t widest[1u << 12] = {};
  if (rootBits > 12) return 0;
  for (size_t i = 0; i < count; ++i) {
    int len = lengths[i];
    if (len <= rootBits) continue;
    uint32_t slot = codes[i] & rootMask;
    // With rootBits 8, codes of 10 and 12 bits sharing a slot give it width 4: a subtable of 16
    // entries, of which the 10-bit code later fills 4.
    if (len - rootBits > widest[slot]) widest[slot] = static_cast<uint8_t>(len - rootBits);
  }
  size_t used = root;
  for (size_t slot = 0; slot < root; ++slot) {
    if (widest[slot] == 0) continue;
    size_t size = size_t{1} << widest[slot];
    if (used + size > capacity) return 0;
    table[slot] = {static_cast<uint16_t>(used), widest[slot], PrefixKind::kLink};
    for (size_t j = 0; j < size; ++j)
      table[used + j] = {0, static_cast<uint8_t>(rootBits + widest[slot]), PrefixKind::kInvalid};
    used += size;
  }

  for (size_t i = 0; i < count; ++i) {
    int len = lengths[i];
    if (len == 0) continue;
    PrefixEntry e{static_cast<uint16_t>(i), static_cast<uint8_t>(len), PrefixKind::kSymbol};
    // With rootBits 3, the 2-bit code 1 fills slots 1 and 5, since the third bit belongs to
    // whatever follows it.
    if (len <= rootBits) {
      // Every root slot whose low bits are this code.
      for (size_t slot = codes[i]; slot < root; slot += size_t{1} << len) table[slot] = e;
    } else {
      const PrefixEntry& link = table[codes[i] & rootMask];
      size_t sub = size_t{1} << link.bits;
      int subLen = len - rootBits;
      for (size_t j = codes[i] >> rootBits; j < sub; j += size_t{1} << subLen)
        table[link.value + j] = e;
    }
  }
  return used;
}

}  // namespace extract
