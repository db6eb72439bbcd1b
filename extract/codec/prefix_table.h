// Lookup tables for prefix codes (Huffman, Shannon-Fano) read least significant bit first, and
// the bit buffer the table-driven decoders share.
//
// A table is two levels: a root indexed by the next `rootBits` bits of the stream, whose
// entries either give a symbol with its code length, or point to a subtable indexed by the
// bits after the root ones, for the longer codes. Bit patterns that no code starts with hold
// an invalid entry whose length is the bits needed to be sure of that.
#pragma once
#include <cstddef>
#include <cstdint>

#include "extract/codec/codec.h"

namespace extract {

enum class PrefixKind : uint8_t { kSymbol, kLink, kInvalid };

struct PrefixEntry {
  uint16_t value = 0;  // the symbol, or a link's subtable offset
  uint8_t bits = 0;    // the whole code's length, or a link's subtable index width
  PrefixKind kind = PrefixKind::kInvalid;
};

// Entries a table can need for `count` codes of at most `maxLength` bits: the root, and one
// subtable of the widest size for each code that could be long.
constexpr size_t PrefixTableBound(size_t count, int rootBits, int maxLength) {
  size_t root = size_t{1} << rootBits;
  size_t longCodes = count < root ? count : root;
  return root + longCodes * (size_t{1} << (maxLength - rootBits));
}

// The code's bits in reverse order: codes are defined most significant bit first, and the
// stream gives them lowest bit first.
inline uint16_t ReverseBits(uint16_t code, int length) {
  uint16_t r = 0;
  for (int i = 0; i < length; ++i) r = static_cast<uint16_t>((r << 1) | ((code >> i) & 1));
  return r;
}

// Fills `table` for the symbols 0..count-1 with codes[i] (in stream order, first bit lowest)
// of lengths[i] bits (0: the symbol has no code; at most 16). The codes must be prefix-free:
// the callers build them so. Returns the entries used, or 0 when `capacity` is too small.
size_t BuildPrefixTable(const uint16_t* codes, const uint8_t* lengths, size_t count, int rootBits,
                        PrefixEntry* table, size_t capacity);

// Bits taken from the caller's input a byte at a time, as a decoder needs them, so that no
// byte is taken before a code needs it.
struct BitBuffer {
  uint64_t bits = 0;
  unsigned count = 0;

  bool PullByte(StreamBuffers& s) {
    if (s.avail_in == 0) return false;
    bits |= static_cast<uint64_t>(*s.next_in++) << count;
    --s.avail_in;
    ++s.total_in;
    count += 8;
    return true;
  }
  bool Need(StreamBuffers& s, unsigned n) {
    while (count < n)
      if (!PullByte(s)) return false;
    return true;
  }
  uint32_t Peek(unsigned n) const { return static_cast<uint32_t>(bits & ((uint64_t{1} << n) - 1)); }
  void Drop(unsigned n) {
    bits >>= n;
    count -= n;
  }
  uint32_t Take(unsigned n) {
    uint32_t v = Peek(n);
    Drop(n);
    return v;
  }
  // Whole bytes held but not yet used go back to the caller's input (they came from its
  // current buffer: the fast loops hand theirs back before they return).
  void GiveBackBytes(StreamBuffers& s) {
    unsigned whole = count / 8;
    s.next_in -= whole;
    s.avail_in += whole;
    s.total_in -= whole;
    count -= whole * 8;
    bits &= (uint64_t{1} << count) - 1;
  }
};

// The entry for the code at the front of `bits` (bits past the stream's end read as zeros).
inline PrefixEntry LookUp(const PrefixEntry* table, int rootBits, uint64_t bits) {
  PrefixEntry e = table[bits & ((1u << rootBits) - 1)];
  if (e.kind == PrefixKind::kLink) e = table[e.value + ((bits >> rootBits) & ((1u << e.bits) - 1))];
  return e;
}

enum class DecodeStep : uint8_t { kDecoded, kNeedInput, kInvalid };

// One code, taking input bytes only while the code is not yet complete.
inline DecodeStep DecodeSymbol(const PrefixEntry* table, int rootBits, BitBuffer& in,
                               StreamBuffers& s, uint16_t* symbol) {
  for (;;) {
    PrefixEntry e = LookUp(table, rootBits, in.bits);
    if (e.bits <= in.count) {
      if (e.kind != PrefixKind::kSymbol) return DecodeStep::kInvalid;
      in.Drop(e.bits);
      *symbol = e.value;
      return DecodeStep::kDecoded;
    }
    if (!in.PullByte(s)) return DecodeStep::kNeedInput;
  }
}

}  // namespace extract
