#include "extract/codec/explode.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "extract/codec/fast_refill.h"

namespace extract {

Exploder::Exploder(uint16_t flags, uint64_t size)
    : size_(size),
      lowBits_((flags & kFlagLargeDictionary) ? 7 : 6),
      literalTree_((flags & kFlagLiteralTree) != 0) {
  minMatch_ = literalTree_ ? 3 : 2;
  tree_ = literalTree_ ? 0 : 1;
  if (size_ == 0) step_ = Step::kEnd;
}

Status Exploder::Fail(Status why) {
  step_ = Step::kFailed;
  failure_ = why;
  return why;
}

// A tree is sent as runs: each byte holds a code length less one (low four bits) and how many
// consecutive symbols have it, less one (high four bits). The codes are then given out from
// the longest to the shortest, counting up from zero, the later symbol first among equals;
// read most significant bit first.
bool Exploder::BuildTree() {
  const size_t count = tree_ == 0 ? 256 : 64;
  uint8_t lengths[256];
  size_t filled = 0;
  for (size_t i = 0; i < treeSize_; ++i) {
    size_t run = (treeBytes_[i] >> 4) + 1u;
    if (filled + run > count) return false;
    std::memset(lengths + filled, (treeBytes_[i] & 0x0F) + 1, run);
    filled += run;
  }
  if (filled != count) return false;

  // The symbols ordered by length, in their own order within a length.
  uint16_t start[18] = {};
  for (size_t i = 0; i < count; ++i) ++start[lengths[i] + 1];
  for (int len = 1; len <= 17; ++len)
    start[len] = static_cast<uint16_t>(start[len] + start[len - 1]);
  uint16_t order[256];
  for (size_t i = 0; i < count; ++i) order[start[lengths[i]]++] = static_cast<uint16_t>(i);

  uint16_t codes[256];
  uint32_t code = 0;
  uint32_t step = 0;
  unsigned last = 0;
  for (size_t k = count; k-- > 0;) {
    uint16_t sym = order[k];
    code += step;
    if (lengths[sym] != last) {
      last = lengths[sym];
      step = 1u << (16 - last);
    }
    // Each code must be a whole prefix of its length and the codes must fit in 16 bits;
    // otherwise the lengths cannot come from a tree.
    if ((code & (step - 1)) != 0 || code + step > 0x10000) return false;
    codes[sym] = ReverseBits(static_cast<uint16_t>(code >> (16 - last)), static_cast<int>(last));
  }
  if (tree_ == 0)
    return BuildPrefixTable(codes, lengths, count, kLiteralRoot, literals_, std::size(literals_)) !=
           0;
  PrefixEntry* table = tree_ == 1 ? lengths_ : distances_;
  return BuildPrefixTable(codes, lengths, count, kRoot, table, std::size(lengths_)) != 0;
}

Status Exploder::Run(StreamBuffers& s) {
  for (;;) {
    window_.HandOut(s);
    // After a fault the bytes decoded before it are still handed out, so that what comes out
    // is the same however the output is split; then the fault is told.
    if (step_ == Step::kFailed) return window_.Pending() ? Status::kNeedOutput : failure_;
    if (step_ == Step::kEnd) return window_.Pending() ? Status::kNeedOutput : Status::kDone;
    if (!window_.MakeRoom(kMaxMatch)) return Status::kNeedOutput;
    // Decode() stops when the window's room runs short (to go round again), at the end, at a
    // fault, or for input.
    if (Decode(s) == Status::kNeedInput) {
      if (!s.final_in) {
        window_.HandOut(s);
        return Status::kNeedInput;
      }
      Fail(Status::kDataEnded);
    }
  }
}

// The careful path: each step takes input only once it is needed, and keeps where it was when
// the input runs out. Returns kNeedOutput when the window's room is short, kDone at the end.
Status Exploder::Decode(StreamBuffers& s) {
  uint16_t sym = 0;
  for (;;) {
    switch (step_) {
      case Step::kTreeSize:
        if (!in_.Need(s, 8)) return Status::kNeedInput;
        treeSize_ = static_cast<uint16_t>(in_.Take(8) + 1);
        treeFilled_ = 0;
        step_ = Step::kTreeBytes;
        break;
      case Step::kTreeBytes:
        while (treeFilled_ < treeSize_) {
          if (!in_.Need(s, 8)) return Status::kNeedInput;
          treeBytes_[treeFilled_++] = static_cast<uint8_t>(in_.Take(8));
        }
        if (!BuildTree()) return Fail(Status::kInvalidCode);
        step_ = ++tree_ == 3 ? Step::kFlag : Step::kTreeSize;
        break;
      case Step::kFlag:
        if (produced_ == size_) {
          step_ = Step::kEnd;
          return Status::kDone;
        }
        if (window_.Room() < kMaxMatch) return Status::kNeedOutput;
        if (s.avail_in >= 8 && size_ - produced_ >= kMaxMatch && window_.Room() >= 2 * kMaxMatch) {
          bool ok = literalTree_ ? DecodeFast<true>(s) : DecodeFast<false>(s);
          if (!ok) return Fail(Status::kInvalidCode);
          if (produced_ == size_ || window_.Room() < kMaxMatch) continue;
          if (s.avail_in >= 8 && size_ - produced_ >= kMaxMatch) continue;
        }
        if (!in_.Need(s, 1)) return Status::kNeedInput;
        step_ = in_.Take(1) ? Step::kLiteral : Step::kDistanceLow;
        break;
      case Step::kLiteral:
        if (literalTree_) {
          DecodeStep d = DecodeSymbol(literals_, kLiteralRoot, in_, s, &sym);
          if (d == DecodeStep::kNeedInput) return Status::kNeedInput;
          if (d == DecodeStep::kInvalid) return Fail(Status::kInvalidCode);
        } else {
          if (!in_.Need(s, 8)) return Status::kNeedInput;
          sym = static_cast<uint16_t>(in_.Take(8));
        }
        window_.Put(static_cast<uint8_t>(sym));
        ++produced_;
        step_ = Step::kFlag;
        break;
      case Step::kDistanceLow:
        if (!in_.Need(s, lowBits_)) return Status::kNeedInput;
        distance_ = in_.Take(lowBits_);
        step_ = Step::kDistanceHigh;
        break;
      case Step::kDistanceHigh: {
        DecodeStep d = DecodeSymbol(distances_, kRoot, in_, s, &sym);
        if (d == DecodeStep::kNeedInput) return Status::kNeedInput;
        if (d == DecodeStep::kInvalid) return Fail(Status::kInvalidCode);
        distance_ = (distance_ | (uint32_t{sym} << lowBits_)) + 1;
        step_ = Step::kLength;
        break;
      }
      case Step::kLength: {
        DecodeStep d = DecodeSymbol(lengths_, kRoot, in_, s, &sym);
        if (d == DecodeStep::kNeedInput) return Status::kNeedInput;
        if (d == DecodeStep::kInvalid) return Fail(Status::kInvalidCode);
        length_ = sym;
        step_ = sym == 63 ? Step::kLengthExtra : Step::kCopy;
        break;
      }
      case Step::kLengthExtra:
        if (!in_.Need(s, 8)) return Status::kNeedInput;
        length_ += in_.Take(8);
        step_ = Step::kCopy;
        break;
      case Step::kCopy: {
        // The room for a whole match was made before its flag bit was read.
        uint64_t length = length_ + minMatch_;
        uint64_t left = size_ - produced_;
        uint64_t n = length < left ? length : left;
        for (uint64_t i = 0; i < n; ++i) window_.PutCopy(distance_);
        produced_ += n;
        if (length > left) return Fail(Status::kSizeExceeded);
        step_ = Step::kFlag;
        break;
      }
      case Step::kEnd:
        return Status::kDone;
      case Step::kFailed:
        return failure_;
    }
  }
}

// The fast path, taken while at least 8 input bytes and room for a whole match (in the window
// and before the declared size) remain: the bit buffer is refilled a word at a time to hold at
// least 56 bits, which is more than one literal or match can use (1 + 7 + 16 + 16 + 8 bits).
// Stops at a symbol boundary, hands back the whole bytes it did not use, and returns false on
// a bit pattern that is no code.
template <bool kLiteralCoded>
bool Exploder::DecodeFast(StreamBuffers& s) {
  const uint8_t* in = s.next_in;
  const uint8_t* const inLast = s.next_in + s.avail_in - 8;
  uint64_t bits = in_.bits;
  unsigned count = in_.count;
  uint8_t* const outStart = window_.At(window_.pos());
  uint8_t* out = outStart;
  uint64_t room = window_.Room();
  if (size_ - produced_ < room) room = size_ - produced_;
  uint8_t* const outLast = outStart + (room - kMaxMatch);
  const unsigned lowBits = lowBits_;
  const uint32_t lowMask = (1u << lowBits) - 1;
  const uint32_t minMatch = minMatch_;
  bool ok = true;

  while (in <= inLast && out <= outLast) {
    RefillEight(bits, count, in);

    if (bits & 1) {
      bits >>= 1;
      --count;
      if constexpr (kLiteralCoded) {
        PrefixEntry e = LookUp(literals_, kLiteralRoot, bits);
        if (e.kind != PrefixKind::kSymbol) {
          ok = false;
          break;
        }
        bits >>= e.bits;
        count -= e.bits;
        *out++ = static_cast<uint8_t>(e.value);
      } else {
        *out++ = static_cast<uint8_t>(bits);
        bits >>= 8;
        count -= 8;
      }
      continue;
    }
    bits >>= 1;
    --count;
    uint32_t distance = static_cast<uint32_t>(bits) & lowMask;
    bits >>= lowBits;
    count -= lowBits;
    PrefixEntry e = LookUp(distances_, kRoot, bits);
    if (e.kind != PrefixKind::kSymbol) {
      ok = false;
      break;
    }
    bits >>= e.bits;
    count -= e.bits;
    distance = (distance | (uint32_t{e.value} << lowBits)) + 1;
    e = LookUp(lengths_, kRoot, bits);
    if (e.kind != PrefixKind::kSymbol) {
      ok = false;
      break;
    }
    bits >>= e.bits;
    count -= e.bits;
    uint32_t length = e.value;
    if (length == 63) {
      length += static_cast<uint32_t>(bits) & 0xFF;
      bits >>= 8;
      count -= 8;
    }
    length += minMatch;
    CopyMatch(out, distance, length);
    out += length;
  }

  s.avail_in -= static_cast<size_t>(in - s.next_in);
  s.total_in += static_cast<uint64_t>(in - s.next_in);
  s.next_in = in;
  in_.bits = bits;
  in_.count = count;
  in_.GiveBackBytes(s);
  window_.set_pos(window_.pos() + static_cast<size_t>(out - outStart));
  produced_ += static_cast<uint64_t>(out - outStart);
  return ok;
}

// The decoder goes on the heap: its window and tables are more than a stack frame should hold.
Status Explode(ByteSource& source, ByteSink& sink, uint16_t flags, uint64_t size) {
  auto decoder = std::make_unique<Exploder>(flags, size);
  return DecodeAll(*decoder, source, sink);
}

}  // namespace extract
