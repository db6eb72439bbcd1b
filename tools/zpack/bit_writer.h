// Bits packed least significant first, the first value written lowest: the order the ZIP
// methods of the shrink and reduce family read them in.
#pragma once
#include <cstdint>
#include <vector>

namespace zpack {

class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    accumulator_ |= static_cast<uint64_t>(value & ((1u << bits) - 1)) << count_;
    count_ += bits;
    while (count_ >= 8) {
      bytes_.push_back(static_cast<uint8_t>(accumulator_));
      accumulator_ >>= 8;
      count_ -= 8;
    }
  }
  // The last partial byte is padded with zero bits.
  std::vector<uint8_t> Finish() {
    if (count_ > 0) bytes_.push_back(static_cast<uint8_t>(accumulator_));
    accumulator_ = 0;
    count_ = 0;
    return std::move(bytes_);
  }

 private:
  std::vector<uint8_t> bytes_;
  uint64_t accumulator_ = 0;
  int count_ = 0;
};

}  // namespace zpack
