// The output side shared by the dictionary decoders (explode, Deflate64): decoded bytes go
// into a window of the decoder's own, which holds the history that matches copy from, and are
// handed to the caller's buffer from there as it has room.
//
// The window is linear: a history of kHistory bytes before the write position, then room for
// kSpan more. When the room runs short and what lies before the history has been handed out,
// the history slides down to the start. Until the first slide the history is zeros, which is
// what a match reaching back before the member's first byte copies.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "extract/codec/codec.h"

namespace extract {

template <size_t kHistory, size_t kSpan>
class OutWindow {
 public:
  // A match copy may store up to this many bytes past its end (it copies in whole words).
  static constexpr size_t kOvershoot = 16;

  uint8_t* At(size_t pos) { return buf_ + pos; }
  size_t pos() const { return pos_; }
  void set_pos(size_t pos) { pos_ = pos; }
  size_t Room() const { return kHistory + kSpan - pos_; }
  size_t Pending() const { return pos_ - handed_; }

  void Put(uint8_t b) { buf_[pos_++] = b; }
  // One byte of a match `distance` back (distance <= kHistory).
  void PutCopy(size_t distance) {
    buf_[pos_] = buf_[pos_ - distance];
    ++pos_;
  }

  // Hands decoded bytes to the caller as far as its buffer has room.
  void HandOut(StreamBuffers& s) {
    size_t n = std::min(Pending(), s.avail_out);
    if (n == 0) return;
    std::memcpy(s.next_out, buf_ + handed_, n);
    s.next_out += n;
    s.avail_out -= n;
    s.total_out += n;
    handed_ += n;
  }

  // Makes room for `need` bytes if it can; false when bytes not yet handed out are in the way.
  bool MakeRoom(size_t need) {
    if (Room() >= need) return true;
    size_t from = std::min(handed_, pos_ - kHistory);
    if (from == 0) return false;
    std::memmove(buf_, buf_ + from, pos_ - from);
    pos_ -= from;
    handed_ -= from;
    return Room() >= need;
  }

 private:
  uint8_t buf_[kHistory + kSpan + kOvershoot] = {};
  size_t pos_ = kHistory;
  size_t handed_ = kHistory;
};

// Copies `length` bytes from `distance` back to `out`, in whole words where the two do not
// overlap within a word; may store up to 15 bytes past the end (the window's overshoot).
inline void CopyMatch(uint8_t* out, size_t distance, size_t length) {
  const uint8_t* from = out - distance;
  if (distance >= 8) {
    uint8_t* end = out + length;
    do {
      uint64_t w;
      std::memcpy(&w, from, 8);
      std::memcpy(out, &w, 8);
      out += 8;
      from += 8;
    } while (out < end);
  } else {
    while (length--) *out++ = *from++;
  }
}

}  // namespace extract
