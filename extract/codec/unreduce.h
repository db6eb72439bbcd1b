// Methods 2 to 5, reduced with factor 1 to 4: follower sets turn bits into bytes, and the
// byte 90h introduces copies from the last 4,096 bytes written. Decoding ends at the member's
// declared size.
#pragma once
#include <array>
#include <cstdint>

#include "extract/codec/bit_input.h"
#include "extract/codec/codec.h"

namespace extract {

// The bits of a follower index for a set of n followers.
int FollowerIndexWidth(int n);

class UnreduceDecoder {
 public:
  UnreduceDecoder() { Reset(1, 0, DataEndRule::kStop); }
  // A fresh member: factor 1 to 4 (kBadParameter otherwise), its declared size, and what the
  // end of the compressed data means.
  Status Reset(int factor, uint32_t size, DataEndRule rule);
  Status Run(StreamBuffers& s);
  Notice LastNotice() const { return Notice::kNone; }
  uint64_t InputFetched() const { return in_.InputFetched(); }

 private:
  static constexpr int kFollowersPerSet = 32;
  struct FollowerSet {
    // The followers kept (at most 32), then zeros: every index a count can have (6 bits at
    // most) reads a byte, and one past what the set holds reads 0.
    uint8_t followers[64];
    uint16_t count;
    uint8_t indexBits;  // FollowerIndexWidth(count)
    uint8_t held;       // followers kept
  };
  enum class Phase : uint8_t { kSets, kStep, kFinish };
  enum class Got : uint8_t { kValue, kNeedInput, kDataEnded };

  Got Value(StreamBuffers& s, int n, int* value);
  void Expand(uint8_t x);
  // Steps while the input holds enough for one at least and the output cannot reach the size
  // or fill the ring: bits taken straight from the buffer, copies in blocks. Leaves the rest
  // (the member's last steps, the data's end) to the general loop.
  void FastSteps(StreamBuffers& s);
  void Emit(uint8_t b) {
    if (emitted_ == size_) {
      cut_ = true;  // the data decodes past the declared size: nothing more is written
      return;
    }
    ring_[emitted_ & kRingMask] = b;
    ++emitted_;
  }
  bool Drain(StreamBuffers& s);  // true when nothing is left pending
  void Finish(Status status) {
    phase_ = Phase::kFinish;
    final_ = status;
  }

  // The sliding window of 4,096 bytes lives in a larger ring, so that output can wait in it
  // and leave in long runs. A distance still reaches the byte written that far back, or one
  // of the ring's first zeros before the member had written that many.
  static constexpr int kRingSize = 1 << 16;
  static constexpr uint64_t kRingMask = kRingSize - 1;
  static constexpr int kLongestStep = 0x7F + 255 + 3;

  std::array<FollowerSet, 256> sets_;
  std::array<uint8_t, kRingSize> ring_;
  uint64_t emitted_ = 0;  // bytes of the member decoded so far
  uint64_t drained_ = 0;  // of those, handed to the output
  uint64_t size_ = 0;
  bool cut_ = false;

  BitInput in_;
  DataEndRule rule_ = DataEndRule::kStop;
  Phase phase_ = Phase::kSets;
  Status final_ = Status::kDone;
  int factor_ = 1;
  int set_ = 255;      // the follower set being read
  int follower_ = -1;  // the follower being read; -1: its count first
  int last_ = 0;
  int flag_ = 0;
  bool flagTaken_ = false;
  int state_ = 0;  // the repeat expansion's
  int v_ = 0;
  int length_ = 0;
};

// The whole member from a source to a sink.
Status Unreduce(ByteSource& source, ByteSink& sink, int factor, uint32_t size, DataEndRule rule);

}  // namespace extract
