// SDL key events as the PC's BIOS puts them into its keyboard buffer: an ASCII code and a
// scan code, or 0 and the scan code for a key without a character.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace host::sdl {

struct BiosKey {
  uint8_t ascii = 0;
  uint8_t scan = 0;
};

enum class KeyAction {
  kNone,        // nothing for the program (or its character comes as text input)
  kDeliver,     // put `key` into the buffer
  kBreak,       // Ctrl-Break or Ctrl-C
  kScreenshot,  // F12, which the program never sees
  kFullscreen,  // Alt+Enter
};

// A key press (or a repeat of it). Printable characters without Ctrl or Alt are left to
// SDL's text input, which knows the keyboard layout.
KeyAction MapKeyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod, BiosKey& key);

// The scan code of the PC keyboard (set 1) for a physical key, 0 when it has none.
uint8_t PcScanCode(SDL_Scancode scancode);

// A text input event's UTF-8 as code page 437 bytes; characters CP437 lacks are dropped.
std::vector<uint8_t> TextToCp437(const char* utf8);

}  // namespace host::sdl
