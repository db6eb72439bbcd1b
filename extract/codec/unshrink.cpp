#include "extract/codec/unshrink.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "extract/codec/fast_refill.h"

namespace extract {
namespace {

constexpr int kFirstFree = 257;
constexpr int kEscape = 256;
constexpr uint16_t kNone = 0xFFFF;
// Widths past 13 only come from damaged data; every code they give above 8191 is invalid.
constexpr int kWidestCode = 16;
constexpr int kLongestString = UnshrinkDecoder::kTableSize + 1;
// Decoded strings wait in the history and reach the output in runs of about this much.
constexpr int kDrainAt = 1 << 15;

}  // namespace

void UnshrinkDecoder::Reset() {
  for (int i = 0; i < kTableSize; ++i) {
    entries_[i] = {kNone, static_cast<uint8_t>(i < 256 ? i : 0), 0};
    children_[i] = 0;
    stable_[i] = i < 256;
    cachedAt_[i] = -1;
  }
  for (int i = kFirstFree; i < kTableSize; ++i) freeList_[i] = static_cast<uint16_t>(i);
  freeIndex_ = kFirstFree;
  position_ = 0;
  pending_ = 0;
  in_ = BitInput{};
  phase_ = Phase::kFirst;
  final_ = Status::kDone;
  notice_ = Notice::kNone;
  width_ = 9;
  previous_ = 0;
  first_ = 0;
  previousAt_ = -1;
}

// The code the entry went to, or -1 when the table was full.
int UnshrinkDecoder::AddCodeEntry(int p, int s) {
  if (freeIndex_ > kTableSize - 1) return -1;  // full until the data clears codes
  int k = freeList_[freeIndex_];
  ++freeIndex_;
  stable_[k] = p < 256 || (entries_[p].prefix != kNone && stable_[p]);
  cachedAt_[k] = -1;
  entries_[k].prefix = static_cast<uint16_t>(p);
  entries_[k].suffix = static_cast<uint8_t>(s);
  ++children_[p];
  return k;
}

void UnshrinkDecoder::ClearLeafCodes() {
  // Every code childless now is freed, and none that only becomes childless on the way. The
  // freed codes go into the free list in ascending order, so the smallest is given out
  // first: the same as pushing them all and popping them back into the list's top.
  int count = 0;
  for (int code = kFirstFree; code < kTableSize; ++code) {
    // Written always, kept when childless: no branch on the table's contents.
    cleared_[count] = static_cast<uint16_t>(code);
    count += children_[code] == 0;
  }
  for (int i = 0; i < count; ++i) {
    int k = cleared_[i];
    CodeEntry& e = entries_[k];
    if (e.prefix != kNone) --children_[e.prefix];
    e.prefix = kNone;
    e.suffix = 0;
    stable_[k] = 0;
    cachedAt_[k] = -1;
  }
  freeIndex_ = kTableSize - count;
  std::copy(cleared_.begin(), cleared_.begin() + count, freeList_.begin() + freeIndex_);
}

void UnshrinkDecoder::ForgetHistory() {
  position_ = 0;
  pending_ = 0;
  cachedAt_.fill(-1);
}

bool UnshrinkDecoder::Drain(StreamBuffers& s) {
  size_t n = std::min(static_cast<size_t>(position_ - pending_), s.avail_out);
  if (n > 0) {
    std::memcpy(s.next_out, history_.data() + pending_, n);
    s.next_out += n;
    s.avail_out -= n;
    s.total_out += n;
    pending_ += static_cast<int>(n);
  }
  return pending_ == position_;
}

// Writes the string of `code` (with first_, the previous string's first byte, for a code not
// yet in the table) at the history's end; returns its length, or -1 when it is longer than the
// decoder's stack.
int UnshrinkDecoder::DecodeString(int code) {
  uint8_t* to = history_.data() + position_;
  bool known = code < kFirstFree || entries_[code].prefix != kNone;
  int cached = known ? code : previous_;
  if (cachedAt_[cached] >= 0 && (known || cached >= kFirstFree)) {
    int length = cachedLength_[cached];
    // Eight bytes at a time: the source ends before `to`, so every byte of the string is read
    // before it could be written; what lands past the end is overwritten later (the history
    // keeps room for that).
    const uint8_t* from = history_.data() + cachedAt_[cached];
    for (int done = 0; done < length; done += 8) {
      uint64_t chunk;
      std::memcpy(&chunk, from + done, 8);
      std::memcpy(to + done, &chunk, 8);
    }
    if (!known) to[length++] = static_cast<uint8_t>(first_);
    return length;
  }
  if (code < 256) {
    to[0] = static_cast<uint8_t>(code);
    return 1;
  }
  // The walk along the prefixes, gathered back to front.
  uint8_t* text = stack_.data();
  constexpr int kTextEnd = kTableSize * 2;
  int top = 0;
  if (!known) {
    // Not yet in the table: the previous string followed by its own first byte.
    text[kTextEnd - 1] = static_cast<uint8_t>(first_);
    top = 1;
    code = previous_;
  }
  // An entry that is not in use ends the walk as a string of its suffix alone; only damaged
  // data leads there, and it must not send the walk off the table.
  while (code >= kFirstFree) {
    int parent = entries_[code].prefix;
    if (parent == kNone) break;
    if (top > kTableSize - 1) return -1;
    text[kTextEnd - 1 - top] = entries_[code].suffix;
    ++top;
    code = parent;
  }
  text[kTextEnd - 1 - top] = entries_[code].suffix;
  std::memcpy(to, text + kTextEnd - 1 - top, static_cast<size_t>(top + 1));
  return top + 1;
}

// One code as it came: the escape, a code out of range, or a string to write and an entry
// to make.
void UnshrinkDecoder::TakeCode(int code) {
  if (code == kEscape) {
    phase_ = Phase::kEscape;
    return;
  }
  if (code > kTableSize - 1) {
    Finish(Status::kInvalidCode);
    return;
  }
  int at = position_;
  int length = DecodeString(code);
  if (length < 0) {
    Finish(Status::kStackOverflow);
    return;
  }
  first_ = history_[at];
  position_ += length;
  int made = AddCodeEntry(previous_, first_);
  // The new entry's string is the previous one and this one's first byte: side by side in the
  // history, unless it was forgotten in between.
  if (made >= 0 && stable_[made] && previousAt_ >= 0 && at - previousAt_ + 1 <= kLongestString) {
    cachedAt_[made] = previousAt_;
    cachedLength_[made] = static_cast<uint16_t>(at - previousAt_ + 1);
  }
  if (code >= kFirstFree && stable_[code] && entries_[code].prefix != kNone &&
      cachedAt_[code] < 0) {
    cachedAt_[code] = at;
    cachedLength_[code] = static_cast<uint16_t>(length);
  }
  previous_ = code;
  previousAt_ = at;
}

// Codes while the input holds a whole one and the history neither wraps nor waits to be
// drained: the bit buffer in locals, filled eight bytes at a time. The data's end, the
// history's turns and the output are the general loop's.
void UnshrinkDecoder::FastCodes(StreamBuffers& s) {
  uint64_t bits = 0, taken = 0;
  int count = 0;
  in_.Export(bits, count, taken);
  const uint8_t* in = s.next_in;
  const uint8_t* const start = in;
  const uint8_t* const end = in + s.avail_in;
  while (phase_ == Phase::kCode && position_ + kLongestString <= kHistorySize &&
         position_ - pending_ < kDrainAt) {
    if (count < width_) {
      if (end - in >= 8) {
        RefillEight(bits, count, in);
      } else {
        while (count <= 56 && in < end) {
          bits |= static_cast<uint64_t>(*in++) << count;
          count += 8;
        }
        if (count < width_) break;
      }
    }
    int code = static_cast<int>(bits & ((1u << width_) - 1));
    bits >>= width_;
    count -= width_;
    taken += static_cast<uint64_t>(width_);
    TakeCode(code);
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
}

Status UnshrinkDecoder::Run(StreamBuffers& s) {
  for (;;) {
    switch (phase_) {
      case Phase::kFirst: {
        BitInput::Fill f = in_.Need(s, 9);
        if (f == BitInput::Fill::kNeedInput) return Status::kNeedInput;
        if (f == BitInput::Fill::kEnded) {
          Finish(Status::kDone);  // empty data: nothing is written
          break;
        }
        int code = static_cast<int>(in_.Take(9));
        previous_ = code;
        first_ = code & 0xFF;
        // The first code's byte starts the history, so the entry made next can point at it.
        ForgetHistory();
        history_[0] = static_cast<uint8_t>(first_);
        position_ = 1;
        previousAt_ = 0;
        phase_ = Phase::kCode;
        break;
      }
      case Phase::kCode: {
        bool wrapping = position_ + kLongestString > kHistorySize;
        if (wrapping || position_ - pending_ >= kDrainAt) {
          if (!Drain(s)) return Status::kNeedOutput;
          if (wrapping) {
            ForgetHistory();
            previousAt_ = -1;
          }
        }
        FastCodes(s);
        if (phase_ != Phase::kCode || position_ + kLongestString > kHistorySize ||
            position_ - pending_ >= kDrainAt)
          break;
        BitInput::Fill f = in_.Need(s, width_);
        if (f == BitInput::Fill::kNeedInput) {
          Drain(s);
          return Status::kNeedInput;
        }
        if (f == BitInput::Fill::kEnded) {
          Finish(Status::kDone);
          break;
        }
        TakeCode(static_cast<int>(in_.Take(width_)));
        break;
      }
      case Phase::kEscape: {
        BitInput::Fill f = in_.Need(s, width_);
        if (f == BitInput::Fill::kNeedInput) {
          Drain(s);
          return Status::kNeedInput;
        }
        // At the end of the data the sub-code is missing, which is neither 1 nor 2.
        int sub = f == BitInput::Fill::kReady ? static_cast<int>(in_.Take(width_)) : -1;
        phase_ = Phase::kCode;
        if (sub == 1) {
          if (width_ < kWidestCode) ++width_;
        } else if (sub == 2) {
          ClearLeafCodes();
        } else {
          notice_ = Notice::kShrinkBadEscape;
          return Status::kNotice;
        }
        break;
      }
      case Phase::kFinish:
        if (!Drain(s)) return Status::kNeedOutput;
        return final_;
    }
  }
}

Status Unshrink(ByteSource& source, ByteSink& sink) {
  auto decoder = std::make_unique<UnshrinkDecoder>();
  return DecodeAll(*decoder, source, sink);
}

}  // namespace extract
