// The program's key reads as the run-time's console library gives them, millisecond waits and
// Ctrl-Break. The keys come from the BIOS buffer (key_buffer.h), where the hosts put them.
#pragma once
#if !ZEPHYR_LINKS_ZCONSOLE
#error "platform/keyboard.h is zconsole's: link zconsole to include it"
#endif
#include <cstdint>

namespace platform {

constexpr int kKeyEsc = 27;
constexpr int kKeyEnter = 13;
constexpr int kKeySpace = 32;
constexpr int kKeyUp = 256 + 72;
constexpr int kKeyDown = 256 + 80;
constexpr int kKeyLeft = 256 + 75;
constexpr int kKeyRight = 256 + 77;

bool KeyWaiting();  // true when GetKey returns at once
uint8_t GetKey();   // ASCII code; 0 then the scan code for an extended key; waits for a key
// One KeyCode as the magazine reads it: GetKey, and when that gave 0 and another byte waits,
// 256 plus that byte.
int ReadKeyCode();
void WaitMs(uint32_t ms);  // music plays on

// Called by every console operation: on a pending break writes "^C" and a line end and ends
// the program with exit code 255.
void CheckBreak();

}  // namespace platform
