// Bits of a member's compressed data, least significant first, for the shrink and reduce
// decoders, taken from the caller's input buffers.
//
// A byte leaves the input only when its bits are needed, so a decoder never consumes more
// than the data it used: the archive walk reads the next header from there. The reader that
// these methods were first written for fetched each next byte as soon as the last one was used
// up; InputFetched() gives that count, which decides where its progress figures fell.
//
// Once a value could not be had in full the data has ended for good: every later Need() fails,
// whatever its width, as the first reader did.
#pragma once
#include <cstdint>

#include "extract/codec/codec.h"

namespace extract {

class BitInput {
 public:
  enum class Fill : uint8_t { kReady, kNeedInput, kEnded };

  // Makes n bits (1 to 32) ready to Take(), loading bytes from the input as needed.
  Fill Need(StreamBuffers& s, int n) {
    started_ = true;
    if (count_ >= n) return Fill::kReady;
    return Load(s, n);
  }
  uint32_t Take(int n) {
    uint32_t value = static_cast<uint32_t>(bits_) & ((1u << n) - 1);
    bits_ >>= n;
    count_ -= n;
    taken_ += static_cast<uint64_t>(n);
    return value;
  }
  // For a decoder's fast loop, which keeps the bit buffer in locals: the bits ready (least
  // significant first), their count and the count of bits taken so far. What comes back must
  // have no bits set above `count`, and must not hold a whole byte more than the values taken
  // so far needed: a byte leaves the input only when its bits are needed.
  void Export(uint64_t& bits, int& count, uint64_t& taken) {
    started_ = true;
    bits = bits_;
    count = count_;
    taken = taken_;
  }
  void Import(uint64_t bits, int count, uint64_t taken) {
    bits_ = bits;
    count_ = count;
    taken_ = taken;
  }
  // The bits ready without loading.
  int Ready() const { return count_; }
  bool Ended() const { return ended_; }
  uint64_t BitsTaken() const { return taken_; }
  // The bytes the first reader would have fetched by now: it took its first byte with the
  // first value, and each next one as soon as the last was used up.
  uint64_t InputFetched() const { return started_ ? 1 + taken_ / 8 : 0; }

 private:
  Fill Load(StreamBuffers& s, int n) {
    while (count_ < n) {
      if (ended_) return Fill::kEnded;
      if (s.avail_in == 0) {
        if (!s.final_in) return Fill::kNeedInput;
        // The bits left over count as taken, and are gone.
        taken_ += static_cast<uint64_t>(count_);
        bits_ = 0;
        count_ = 0;
        ended_ = true;
        return Fill::kEnded;
      }
      bits_ |= static_cast<uint64_t>(*s.next_in++) << count_;
      --s.avail_in;
      ++s.total_in;
      count_ += 8;
    }
    return Fill::kReady;
  }

  uint64_t bits_ = 0;
  int count_ = 0;
  bool ended_ = false;
  bool started_ = false;
  uint64_t taken_ = 0;
};

}  // namespace extract
