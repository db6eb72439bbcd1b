#include "extract/codec/unreduce.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "extract/codec/fast_refill.h"

namespace extract {
namespace {

constexpr uint8_t kRepeatEscape = 0x90;
constexpr int kLengthMask[5] = {0, 0x7F, 0x3F, 0x1F, 0x0F};
constexpr int kDistanceShift[5] = {0, 7, 6, 5, 4};

}  // namespace

int FollowerIndexWidth(int n) {
  if (n <= 2) return 1;
  if (n <= 4) return 2;
  if (n <= 8) return 3;
  if (n <= 16) return 4;
  if (n <= 32) return 5;
  return 6;
}

Status UnreduceDecoder::Reset(int factor, uint32_t size, DataEndRule rule) {
  ring_.fill(0);
  emitted_ = 0;
  drained_ = 0;
  size_ = size;
  cut_ = false;
  in_ = BitInput{};
  rule_ = rule;
  phase_ = Phase::kSets;
  final_ = Status::kDone;
  set_ = 255;
  follower_ = -1;
  last_ = 0;
  flag_ = 0;
  flagTaken_ = false;
  state_ = 0;
  v_ = 0;
  length_ = 0;
  if (factor < 1 || factor > 4) {
    factor_ = 1;
    Finish(Status::kBadParameter);
    return Status::kBadParameter;
  }
  factor_ = factor;
  return Status::kDone;
}

// One value of n bits as the first reader gave it: -1 once the data has ended, where the
// front wants the data padded.
UnreduceDecoder::Got UnreduceDecoder::Value(StreamBuffers& s, int n, int* value) {
  BitInput::Fill f = in_.Need(s, n);
  if (f == BitInput::Fill::kReady) {
    *value = static_cast<int>(in_.Take(n));
    return Got::kValue;
  }
  if (f == BitInput::Fill::kNeedInput) return Got::kNeedInput;
  // Under the stop rule an empty member is complete whatever its follower sets hold.
  if (rule_ == DataEndRule::kStop && size_ > 0) return Got::kDataEnded;
  *value = -1;
  return Got::kValue;
}

void UnreduceDecoder::Expand(uint8_t x) {
  const int mask = kLengthMask[factor_];
  switch (state_) {
    case 0:
      if (x == kRepeatEscape) {
        state_ = 1;
      } else {
        Emit(x);
      }
      break;
    case 1:
      if (x == 0) {
        Emit(kRepeatEscape);  // 90h 00 is a literal 90h
        state_ = 0;
      } else {
        v_ = x;
        length_ = x & mask;
        state_ = length_ == mask ? 2 : 3;
      }
      break;
    case 2:
      length_ += x;
      state_ = 3;
      break;
    default: {
      uint64_t distance = static_cast<uint64_t>((v_ >> kDistanceShift[factor_]) * 256 + x + 1);
      uint64_t source = emitted_ - distance;  // wraps like the window: the ring's zeros
      // Byte by byte: source and destination may overlap, which repeats what was just written.
      for (int n = length_ + 3; n > 0; --n) Emit(ring_[source++ & kRingMask]);
      state_ = 0;
      break;
    }
  }
}

void UnreduceDecoder::FastSteps(StreamBuffers& s) {
  // A step takes at most 9 bits (a flag and a byte; 15 are looked at) and puts out at most
  // kLongestStep bytes: it can reach neither the size nor the ring's undrained bytes.
  if (size_ <= static_cast<uint64_t>(kLongestStep) + 1) return;
  const uint64_t stopAt = size_ - kLongestStep - 1;
  const uint64_t ringLimit = drained_ + kRingSize - kLongestStep;
  const int mask = kLengthMask[factor_];
  const int shift = kDistanceShift[factor_];
  // The state in locals, so that the ring's stores cannot make the compiler reload it.
  uint64_t bits = 0, taken = 0;
  int count = 0;
  in_.Export(bits, count, taken);
  const uint8_t* in = s.next_in;
  const uint8_t* const start = in;
  const uint8_t* const end = in + s.avail_in;
  uint8_t* const ring = ring_.data();
  uint64_t emitted = emitted_;
  int state = state_, v = v_, length = length_, last = last_;
  while (emitted < stopAt && emitted <= ringLimit) {
    if (count < 15) {
      if (end - in >= 8) {
        RefillEight(bits, count, in);
      } else {
        while (count <= 56 && in < end) {
          bits |= static_cast<uint64_t>(*in++) << count;
          count += 8;
        }
        if (count < 15) break;  // the data's end is the general loop's
      }
    }
    // Without branches on the data: a set with followers reads a flag first, then a byte (1)
    // or an index into the set (0); an empty set reads the byte alone.
    const FollowerSet& set = sets_[last];
    uint32_t low = static_cast<uint32_t>(bits);
    uint32_t hasSet = set.count != 0;
    uint32_t literal = hasSet == 0 || (low & 1) != 0;
    uint32_t byte = (low >> hasSet) & 0xFF;
    uint32_t follower = set.followers[(low >> 1) & ((1u << set.indexBits) - 1)];
    int x = static_cast<int>(literal ? byte : follower);
    int n = static_cast<int>(literal ? hasSet + 8 : 1 + set.indexBits);
    bits >>= n;
    count -= n;
    taken += static_cast<uint64_t>(n);
    last = x;
    switch (state) {
      case 0:
        if (x == kRepeatEscape) {
          state = 1;
        } else {
          ring[emitted & kRingMask] = static_cast<uint8_t>(x);
          ++emitted;
        }
        break;
      case 1:
        if (x == 0) {
          ring[emitted & kRingMask] = kRepeatEscape;
          ++emitted;
          state = 0;
        } else {
          v = x;
          length = x & mask;
          state = length == mask ? 2 : 3;
        }
        break;
      case 2:
        length += x;
        state = 3;
        break;
      default: {
        // In one block where source and destination lie apart and neither wraps the ring,
        // else byte by byte (a short distance repeats what was just written). Before the
        // member has written `distance` bytes the source is one of the ring's first zeros.
        uint64_t distance = static_cast<uint64_t>((v >> shift) * 256 + x + 1);
        size_t to = static_cast<size_t>(emitted & kRingMask);
        size_t from = static_cast<size_t>((emitted - distance) & kRingMask);
        size_t copy = static_cast<size_t>(length + 3);
        if (distance >= copy && to + copy <= kRingSize && from + copy <= kRingSize) {
          std::memcpy(ring + to, ring + from, copy);
        } else {
          for (size_t i = 0; i < copy; ++i)
            ring[(to + i) & kRingMask] = ring[(from + i) & kRingMask];
        }
        emitted += copy;
        state = 0;
        break;
      }
    }
  }
  // Whole bytes loaded but not needed go back to the input (only this call's own).
  int back = std::min<int>(count / 8, static_cast<int>(in - start));
  in -= back;
  count -= 8 * back;
  bits &= count == 0 ? 0 : ~uint64_t{0} >> (64 - count);
  in_.Import(bits, count, taken);
  size_t used = static_cast<size_t>(in - start);
  s.next_in = in;
  s.avail_in -= used;
  s.total_in += used;
  emitted_ = emitted;
  state_ = state;
  v_ = v;
  length_ = length;
  last_ = last;
}

bool UnreduceDecoder::Drain(StreamBuffers& s) {
  while (drained_ < emitted_ && s.avail_out > 0) {
    size_t at = static_cast<size_t>(drained_ & kRingMask);
    size_t n = std::min({static_cast<size_t>(emitted_ - drained_), s.avail_out, kRingSize - at});
    std::memcpy(s.next_out, ring_.data() + at, n);
    s.next_out += n;
    s.avail_out -= n;
    s.total_out += n;
    drained_ += n;
  }
  return drained_ == emitted_;
}

Status UnreduceDecoder::Run(StreamBuffers& s) {
  for (;;) {
    Got got = Got::kValue;
    switch (phase_) {
      case Phase::kSets:
        // Read from byte value 255 down to 0. A count beyond the 32 bytes a set has room for
        // comes only from damaged data: the extra followers are read, so the bits stay in
        // step, but not kept.
        while (set_ >= 0 && got == Got::kValue) {
          FollowerSet& set = sets_[set_];
          int v = 0;
          if (follower_ < 0) {
            got = Value(s, 6, &v);
            if (got != Got::kValue) break;
            set.count = static_cast<uint16_t>(v & 0xFF);
            set.indexBits = static_cast<uint8_t>(FollowerIndexWidth(set.count));
            set.held = static_cast<uint8_t>(std::min<int>(set.count, kFollowersPerSet));
            std::memset(set.followers, 0, sizeof set.followers);
            follower_ = 0;
          }
          while (follower_ < set.count) {
            got = Value(s, 8, &v);
            if (got != Got::kValue) break;
            if (follower_ < kFollowersPerSet) set.followers[follower_] = static_cast<uint8_t>(v);
            ++follower_;
          }
          if (got != Got::kValue) break;
          follower_ = -1;
          --set_;
        }
        if (got == Got::kValue) phase_ = Phase::kStep;
        break;
      case Phase::kStep: {
        // The first reader tested the size after each step, so a member of size 0 took one;
        // under the stop rule it takes none.
        if (rule_ == DataEndRule::kStop && emitted_ == size_) {
          Finish(Status::kDone);
          break;
        }
        if (emitted_ - drained_ > kRingSize - kLongestStep && !Drain(s)) {
          if (emitted_ - drained_ > kRingSize - kLongestStep) return Status::kNeedOutput;
        }
        if (!flagTaken_) {
          FastSteps(s);
          if (emitted_ - drained_ > kRingSize - kLongestStep) break;  // drain first
        }
        const FollowerSet& set = sets_[last_];
        int x = 0;
        if (set.count == 0) {
          got = Value(s, 8, &x);
        } else {
          if (!flagTaken_) {
            got = Value(s, 1, &flag_);
            if (got != Got::kValue) break;
            flagTaken_ = true;
          }
          if (flag_ != 0) {  // a missing flag (-1) counts as 1
            got = Value(s, 8, &x);
          } else {
            int index = 0;
            got = Value(s, FollowerIndexWidth(set.count), &index);
            // An index past what the set holds decodes as 0, a missing one too.
            int held = std::min<int>(set.count, kFollowersPerSet);
            x = index >= 0 && index < held ? set.followers[index] : 0;
          }
        }
        if (got != Got::kValue) break;
        flagTaken_ = false;
        last_ = x & 0xFF;
        Expand(static_cast<uint8_t>(last_));
        // The test comes after the step: a member of size 0 still takes one.
        if (emitted_ == size_) Finish(cut_ ? Status::kSizeExceeded : Status::kDone);
        break;
      }
      case Phase::kFinish:
        if (!Drain(s)) return Status::kNeedOutput;
        return final_;
    }
    if (got == Got::kNeedInput) {
      Drain(s);
      return Status::kNeedInput;
    }
    if (got == Got::kDataEnded) Finish(Status::kDataEnded);
  }
}

Status Unreduce(ByteSource& source, ByteSink& sink, int factor, uint32_t size, DataEndRule rule) {
  auto decoder = std::make_unique<UnreduceDecoder>();
  Status st = decoder->Reset(factor, size, rule);
  if (st != Status::kDone) return st;
  return DecodeAll(*decoder, source, sink);
}

}  // namespace extract
