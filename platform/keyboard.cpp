#include "platform/keyboard.h"

#include <csignal>
#include <deque>

#include "platform/console.h"
#include "platform/host/host.h"
#include "platform/program.h"

namespace platform {
namespace {

constexpr size_t kBufferKeys = 15;  // the BIOS buffer holds 15 keys

struct KeyboardState {
  std::deque<std::pair<uint8_t, uint8_t>> buffer;
  bool scanPending = false;
  uint8_t pendingScan = 0;
  volatile std::sig_atomic_t breakPending = 0;  // also set from a signal handler
  // Waits since the last poll that found nothing: a poll right after a wait is part of a
  // paced loop; polls with no wait between them are a busy loop and give the host a rest.
  int waitsSincePoll = 1;
};

KeyboardState& State() {
  static KeyboardState state;
  return state;
}

}  // namespace

bool PushKey(uint8_t ascii, uint8_t scan) {
  KeyboardState& s = State();
  if (s.buffer.size() >= kBufferKeys) return false;
  s.buffer.emplace_back(ascii, scan);
  return true;
}

int KeyBufferFree() {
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

void CheckBreak() {
  KeyboardState& s = State();
  if (!s.breakPending) return;
  s.breakPending = 0;
  s.buffer.clear();
  s.scanPending = false;
  WriteText("^C");
  WriteLine();
  EndProgram(255);
}

bool KeyWaiting() {
  CheckBreak();
  KeyboardState& s = State();
  if (s.scanPending || !s.buffer.empty()) return true;
  if (s.waitsSincePoll == 0 && host::Installed()) host::Current().Idle();
  s.waitsSincePoll = 0;
  CheckBreak();
  return s.scanPending || !s.buffer.empty();
}

uint8_t GetKey() {
  CheckBreak();
  KeyboardState& s = State();
  if (s.scanPending) {
    s.scanPending = false;
    return s.pendingScan;
  }
  while (s.buffer.empty()) {
    if (!host::Installed()) EndProgram(124);
    host::Current().WaitForInput();
    CheckBreak();
  }
  auto [ascii, scan] = s.buffer.front();
  s.buffer.pop_front();
  if (ascii == 0) {
    s.scanPending = true;
    s.pendingScan = scan;
  }
  return ascii;
}

int ReadKeyCode() {
  int code = GetKey();
  if (code == 0 && KeyWaiting()) code = 256 + GetKey();
  return code;
}

void WaitMs(uint32_t ms) {
  ++State().waitsSincePoll;
  if (host::Installed()) host::Current().Wait(ms);
}

}  // namespace platform
