// The browser's key events (KeyboardEvent.code, .key and the modifiers) as the BIOS puts them
// into its buffer, across layouts and modifiers.
#include "platform/host/web/web_keymap.h"

#include <gtest/gtest.h>

#include <string>

namespace host::web {
namespace {

constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kNumLock = 8;

struct KeyCase {
  const char* what;
  const char* code;
  const char* key;
  int modifiers;
  KeyAction action;
  uint8_t ascii;
  uint8_t scan;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.what;
}

class WebKeymap : public testing::TestWithParam<KeyCase> {};

TEST_P(WebKeymap, GivesTheBiosCodes) {
  const KeyCase& c = GetParam();
  KeyEvent event;
  event.code = c.code;
  event.key = c.key;
  event.shift = c.modifiers & kShift;
  event.ctrl = c.modifiers & kCtrl;
  event.alt = c.modifiers & kAlt;
  event.numLock = c.modifiers & kNumLock;
  BiosKey key;
  EXPECT_EQ(MapKeyDown(event, key), c.action);
  if (c.action == KeyAction::kDeliver) {
    EXPECT_EQ(key.ascii, c.ascii);
    EXPECT_EQ(key.scan, c.scan);
  }
}

constexpr KeyAction kD = KeyAction::kDeliver;
const KeyCase kCases[] = {
    {"a", "KeyA", "a", kNumLock, kD, 'a', 0x1E},
    {"shifted A", "KeyA", "A", kShift, kD, 'A', 0x1E},
    {"Ctrl+A is 1", "KeyA", "a", kCtrl, kD, 1, 0x1E},
    {"Alt+A is 0 and the scan code", "KeyA", "a", kAlt, kD, 0, 0x1E},
    {"Ctrl+Z is 26", "KeyZ", "z", kCtrl, kD, 26, 0x2C},
    {"Alt+1 is 120", "Digit1", "1", kAlt, kD, 0, 120},
    {"Alt+= is 131", "Equal", "=", kAlt, kD, 0, 131},
    {"a digit", "Digit7", "7", 0, kD, '7', 0x08},
    {"a space", "Space", " ", 0, kD, ' ', 0x39},
    {"the French layout's 2 key makes é", "Digit2", "\xC3\xA9", 0, kD, 0x82, 0x03},
    {"the German layout's Z key makes z", "KeyY", "z", 0, kD, 'z', 0x15},
    {"AltGr+Q on a German layout makes @", "KeyQ", "@", 0, kD, '@', 0x10},
    {"pound sign", "Backslash", "\xC2\xA3", kShift, kD, 0x9C, 0x2B},
    {"a character CP437 lacks", "KeyE", "\xE2\x82\xAC", 0, KeyAction::kNone, 0, 0},
    {"a dead key", "BracketLeft", "Dead", 0, KeyAction::kNone, 0, 0},
    {"Shift alone", "ShiftLeft", "Shift", kShift, KeyAction::kNone, 0, 0},
    {"F1", "F1", "F1", 0, kD, 0, 59},
    {"Shift+F1", "F1", "F1", kShift, kD, 0, 84},
    {"Ctrl+F1", "F1", "F1", kCtrl, kD, 0, 94},
    {"Alt+F1", "F1", "F1", kAlt, kD, 0, 104},
    {"F10", "F10", "F10", 0, kD, 0, 68},
    {"F11", "F11", "F11", 0, kD, 0, 133},
    {"F12 is the screenshot", "F12", "F12", 0, KeyAction::kScreenshot, 0, 0},
    {"Up", "ArrowUp", "ArrowUp", 0, kD, 0, 72},
    {"Ctrl+Left", "ArrowLeft", "ArrowLeft", kCtrl, kD, 0, 115},
    {"Alt+Down", "ArrowDown", "ArrowDown", kAlt, kD, 0, 160},
    {"Page Down", "PageDown", "PageDown", 0, kD, 0, 81},
    {"Ctrl+Page Up", "PageUp", "PageUp", kCtrl, kD, 0, 132},
    {"keypad 8 with Num Lock", "Numpad8", "8", kNumLock, kD, '8', 0x48},
    {"keypad 8 without Num Lock is Up", "Numpad8", "ArrowUp", 0, kD, 0, 72},
    {"keypad 0 without Num Lock is Insert", "Numpad0", "Insert", 0, kD, 0, 82},
    {"keypad plus", "NumpadAdd", "+", kNumLock, kD, '+', 0x4E},
    {"Enter", "Enter", "Enter", 0, kD, 13, 0x1C},
    {"Ctrl+Enter is 10", "Enter", "Enter", kCtrl, kD, 10, 0x1C},
    {"keypad Enter", "NumpadEnter", "Enter", kNumLock, kD, 13, 0x1C},
    {"Esc", "Escape", "Escape", 0, kD, 27, 0x01},
    {"Backspace", "Backspace", "Backspace", 0, kD, 8, 0x0E},
    {"Ctrl+Backspace is 127", "Backspace", "Backspace", kCtrl, kD, 127, 0x0E},
    {"Tab", "Tab", "Tab", 0, kD, 9, 0x0F},
    {"Shift+Tab is 0 and the scan code", "Tab", "Tab", kShift, kD, 0, 0x0F},
    {"Alt+Tab stays the desktop's", "Tab", "Tab", kAlt, KeyAction::kNone, 0, 0},
    {"Ctrl+C breaks", "KeyC", "c", kCtrl, KeyAction::kBreak, 0, 0},
    {"Ctrl+Pause breaks", "Pause", "Pause", kCtrl, KeyAction::kBreak, 0, 0},
    {"Ctrl+Break (Cancel) breaks", "Pause", "Cancel", kCtrl, KeyAction::kBreak, 0, 0},
    {"Ctrl and a digit makes nothing", "Digit5", "5", kCtrl, KeyAction::kNone, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Keys, WebKeymap, testing::ValuesIn(kCases));

TEST(WebKeymap, ScanCodesOfPhysicalKeys) {
  EXPECT_EQ(PcScanCode("KeyQ"), 0x10);
  EXPECT_EQ(PcScanCode("IntlBackslash"), 0x56);
  EXPECT_EQ(PcScanCode("NumpadMultiply"), 0x37);
  EXPECT_EQ(PcScanCode("MetaLeft"), 0);
  EXPECT_EQ(PcScanCode(""), 0);
}

}  // namespace
}  // namespace host::web
