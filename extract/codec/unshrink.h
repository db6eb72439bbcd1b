// Method 1, shrunk: LZW from 9 bits upward with the escape code 256 (sub-code 1: wider codes,
// 2: partial clearing) and reuse of cleared codes through a free list. Decoding ends when the
// compressed data is used up; the member's size is not consulted.
#pragma once
#include <array>
#include <cstdint>

#include "extract/codec/bit_input.h"
#include "extract/codec/codec.h"

namespace extract {

class UnshrinkDecoder {
 public:
  static constexpr int kTableSize = 8192;

  UnshrinkDecoder() {
    history_.fill(0);
    Reset();
  }
  void Reset();  // a fresh member
  Status Run(StreamBuffers& s);
  Notice LastNotice() const { return notice_; }
  // Where the first reader's fetches stood (see BitInput).
  uint64_t InputFetched() const { return in_.InputFetched(); }

 private:
  // Each code's prefix and suffix side by side: the string walk reads both.
  struct CodeEntry {
    uint16_t prefix;
    uint8_t suffix;
    uint8_t unused;
  };
  enum class Phase : uint8_t { kFirst, kCode, kEscape, kFinish };

  int AddCodeEntry(int prefix, int suffix);
  void ClearLeafCodes();
  void ForgetHistory();
  int DecodeString(int code);
  void TakeCode(int code);
  void FastCodes(StreamBuffers& s);
  bool Drain(StreamBuffers& s);  // true when nothing is left pending
  void Finish(Status status) {
    phase_ = Phase::kFinish;
    final_ = status;
  }

  static constexpr int kHistorySize = 1 << 18;
  static constexpr int kHistorySlack = 16;  // for copies that run up to 7 bytes past a string

  std::array<CodeEntry, kTableSize> entries_;
  std::array<uint16_t, kTableSize> children_;
  std::array<uint16_t, kTableSize> freeList_;  // indexed from 257
  int freeIndex_ = 257;
  std::array<uint8_t, kTableSize * 2> stack_;  // the string walk, back to front
  std::array<uint16_t, kTableSize> cleared_;   // the partial clearing's codes
  // A cache beside the table, for speed only: the strings last decoded, in one history, and
  // for each code where its string stands there. A code's string is cached only while it
  // cannot change, that is when every entry of its chain was in use as it was made (entries
  // with children are never cleared). Damaged data that chains through entries not in use
  // always takes the walk, whose result is the table's own.
  std::array<uint8_t, kHistorySize + kHistorySlack> history_;
  std::array<int32_t, kTableSize> cachedAt_;  // -1: not cached
  std::array<uint16_t, kTableSize> cachedLength_;
  std::array<uint8_t, kTableSize> stable_;
  int position_ = 0;  // the history's end
  int pending_ = 0;   // history bytes not yet handed to the output

  BitInput in_;
  Phase phase_ = Phase::kFirst;
  Status final_ = Status::kDone;
  Notice notice_ = Notice::kNone;
  int width_ = 9;
  int previous_ = 0;
  int first_ = 0;
  int previousAt_ = -1;
};

// The whole member from a source to a sink.
Status Unshrink(ByteSource& source, ByteSink& sink);

}  // namespace extract
