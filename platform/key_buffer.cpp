/*
 * A bounded first-in, first-out queue of key pairs, read out one byte at a time. TakeKeyByte
 * removes a whole pair at once and, for an extended key, remembers the scan code for the next
 * call. The break flag stands apart from the queue, so a full buffer can't block it.
 */
#include "platform/key_buffer.h"

#include <csignal>
#include <deque>
#include <utility>

namespace platform {
namespace {

constexpr size_t kBufferKeys = 15;  // the BIOS buffer holds 15 keys

struct KeyBufferState {
  std::deque<std::pair<uint8_t, uint8_t>> buffer;
  bool scanPending = false;
  uint8_t pendingScan = 0;
  volatile std::sig_atomic_t breakPending = 0;  // also set from a signal handler
};

KeyBufferState& State() {
  static KeyBufferState state;
  return state;
}

}  // namespace

bool PushKey(uint8_t ascii, uint8_t scan) {
  KeyBufferState& s = State();
  if (s.buffer.size() >= kBufferKeys) return false;
  s.buffer.emplace_back(ascii, scan);
  return true;
}

int KeyBufferFree() {
  // An extended key whose scan code is still owed has already left the queue and isn't counted.
  return static_cast<int>(kBufferKeys - State().buffer.size());
}

void ClearKeyBuffer() {
  State().buffer.clear();
  State().scanPending = false;
}

void RequestBreak() {
  State().breakPending = 1;
}
bool BreakPending() {
  return State().breakPending != 0;
}

bool KeyBuffered() {
  KeyBufferState& s = State();
  return s.scanPending || !s.buffer.empty();
}

uint8_t TakeKeyByte() {
  KeyBufferState& s = State();
  // The owed scan code goes out before another key is touched: 0, 72 followed by 'a' reads as 0,
  // 72, 97.
  if (s.scanPending) {
    s.scanPending = false;
    return s.pendingScan;
  }
  if (s.buffer.empty()) return 0;
  auto [ascii, scan] = s.buffer.front();
  s.buffer.pop_front();
  if (ascii == 0) {
    s.scanPending = true;
    s.pendingScan = scan;
  }
  return ascii;
}

bool TakeBreak() {
  KeyBufferState& s = State();
  if (!s.breakPending) return false;
  s.breakPending = 0;
  ClearKeyBuffer();
  return true;
}

}  // namespace platform
