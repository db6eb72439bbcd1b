// The BIOS keyboard buffer, millisecond waits and Ctrl-Break.
#pragma once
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

// Host side: the BIOS puts keys here (15 keys of type-ahead, as on a PC).
bool PushKey(uint8_t ascii, uint8_t scan);  // false when the buffer is full
int KeyBufferFree();
void ClearKeyBuffer();
void RequestBreak();  // Ctrl-Break pressed, or the window closed
bool BreakPending();
// Called by every console operation: on a pending break writes "^C" and a line end and ends
// the program with exit code 255.
void CheckBreak();

}  // namespace platform
