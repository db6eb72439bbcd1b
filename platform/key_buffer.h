// The BIOS keyboard buffer: 15 keys of type-ahead, as on a PC, each an ASCII code and a scan
// code, taken out as the ASCII code and, for an extended key (ASCII 0), its scan code next.
// Beside it the Ctrl-Break flag. Hosts put keys in; the console's reads (keyboard.h) take
// them out.
#pragma once
#if !ZEPHYR_LINKS_ZINPUT
#error "platform/key_buffer.h is zinput's: link zinput to include it"
#endif
#include <cstdint>

namespace platform {

bool PushKey(uint8_t ascii, uint8_t scan);  // false when the buffer is full
int KeyBufferFree();
void ClearKeyBuffer();  // the keys waiting, and an extended key's scan code not yet taken
void RequestBreak();    // Ctrl-Break pressed, or the window closed
bool BreakPending();

// The console's side.
bool KeyBuffered();     // a byte is there to take
uint8_t TakeKeyByte();  // the next byte (0 when there is none)
// True once for a pending break, which also drops what was typed ahead.
bool TakeBreak();

}  // namespace platform
