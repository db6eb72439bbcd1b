// The browser's key events as the PC's BIOS puts them into its keyboard buffer: an ASCII
// code and a scan code, or 0 and the scan code for a key without a character. The page
// hands over the event's physical key (KeyboardEvent.code), its character (key) and the
// modifiers.
#pragma once
#include <cstdint>
#include <string>

namespace host::web {

struct BiosKey {
  uint8_t ascii = 0;
  uint8_t scan = 0;
};

enum class KeyAction {
  kNone,        // nothing for the program; the browser may have it
  kDeliver,     // put `key` into the buffer
  kBreak,       // Ctrl-Break or Ctrl-C
  kScreenshot,  // F12, which the program never sees
};

struct KeyEvent {
  std::string code;  // "KeyA", "ArrowUp", "Numpad7", ...
  std::string key;   // the character the layout makes ("a", "A", "é"), or a name ("Enter")
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // the left Alt only: the right one is AltGr on many layouts
  bool numLock = true;
};

KeyAction MapKeyDown(const KeyEvent& event, BiosKey& key);

// The scan code of the PC keyboard (set 1) for a physical key, 0 when it has none.
uint8_t PcScanCode(const std::string& code);

}  // namespace host::web
