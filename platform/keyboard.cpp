#include "platform/keyboard.h"

#include "platform/console.h"
#include "platform/host/host.h"
#include "platform/key_buffer.h"
#include "platform/program.h"

namespace platform {
namespace {

// Waits since the last poll that found nothing: a poll right after a wait is part of a paced
// loop; polls with no wait between them are a busy loop and give the host a rest.
int& WaitsSincePoll() {
  static int waits = 1;
  return waits;
}

}  // namespace

void CheckBreak() {
  if (!TakeBreak()) return;
  WriteText("^C");
  WriteLine();
  EndProgram(255);
}

bool KeyWaiting() {
  CheckBreak();
  if (KeyBuffered()) return true;
  if (WaitsSincePoll() == 0 && host::Installed()) host::Current().Idle();
  WaitsSincePoll() = 0;
  CheckBreak();
  return KeyBuffered();
}

uint8_t GetKey() {
  CheckBreak();
  while (!KeyBuffered()) {
    if (!host::Installed()) EndProgram(124);
    host::Current().WaitForInput();
    CheckBreak();
  }
  return TakeKeyByte();
}

int ReadKeyCode() {
  int code = GetKey();
  if (code == 0 && KeyWaiting()) code = 256 + GetKey();
  return code;
}

void WaitMs(uint32_t ms) {
  ++WaitsSincePoll();
  if (host::Installed()) host::Current().Wait(ms);
}

}  // namespace platform
