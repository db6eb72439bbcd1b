/*
 * Turns one browser key event into an action and, for a key to deliver, the two bytes a PC program
 * would read. MapKeyDown tries its rules from the most special to the most general: screenshot and
 * break, keys without a character, the few keys with fixed codes, Ctrl or Alt combinations, and
 * last the character the layout made. The first rule that matches decides, so their order matters.
 * The tables are constant and no state is kept between events.
 */
#include "platform/host/web/web_keymap.h"

#include "platform/cp437.h"

namespace host::web {
namespace {

struct ScanEntry {
  const char* code;
  uint8_t scan;
};

// Looked up by physical key, so the layout doesn't matter. The keypad's Enter and slash share the
// scan codes of their main-block twins.
constexpr ScanEntry kScanCodes[] = {
    {"Escape", 0x01},         {"Digit1", 0x02},         {"Digit2", 0x03},
    {"Digit3", 0x04},         {"Digit4", 0x05},         {"Digit5", 0x06},
    {"Digit6", 0x07},         {"Digit7", 0x08},         {"Digit8", 0x09},
    {"Digit9", 0x0A},         {"Digit0", 0x0B},         {"Minus", 0x0C},
    {"Equal", 0x0D},          {"Backspace", 0x0E},      {"Tab", 0x0F},
    {"KeyQ", 0x10},           {"KeyW", 0x11},           {"KeyE", 0x12},
    {"KeyR", 0x13},           {"KeyT", 0x14},           {"KeyY", 0x15},
    {"KeyU", 0x16},           {"KeyI", 0x17},           {"KeyO", 0x18},
    {"KeyP", 0x19},           {"BracketLeft", 0x1A},    {"BracketRight", 0x1B},
    {"Enter", 0x1C},          {"KeyA", 0x1E},           {"KeyS", 0x1F},
    {"KeyD", 0x20},           {"KeyF", 0x21},           {"KeyG", 0x22},
    {"KeyH", 0x23},           {"KeyJ", 0x24},           {"KeyK", 0x25},
    {"KeyL", 0x26},           {"Semicolon", 0x27},      {"Quote", 0x28},
    {"Backquote", 0x29},      {"Backslash", 0x2B},      {"IntlBackslash", 0x56},
    {"KeyZ", 0x2C},           {"KeyX", 0x2D},           {"KeyC", 0x2E},
    {"KeyV", 0x2F},           {"KeyB", 0x30},           {"KeyN", 0x31},
    {"KeyM", 0x32},           {"Comma", 0x33},          {"Period", 0x34},
    {"Slash", 0x35},          {"NumpadMultiply", 0x37}, {"Space", 0x39},
    {"Numpad7", 0x47},        {"Numpad8", 0x48},        {"Numpad9", 0x49},
    {"NumpadSubtract", 0x4A}, {"Numpad4", 0x4B},        {"Numpad5", 0x4C},
    {"Numpad6", 0x4D},        {"NumpadAdd", 0x4E},      {"Numpad1", 0x4F},
    {"Numpad2", 0x50},        {"Numpad3", 0x51},        {"Numpad0", 0x52},
    {"NumpadDecimal", 0x53},  {"NumpadEnter", 0x1C},    {"NumpadDivide", 0x35},
};

// Keys without a character: their scan code plain, with Shift, with Ctrl and with Alt, as the
// BIOS's extended codes give them (0 where the BIOS has none).
struct ExtendedKey {
  const char* code;
  uint8_t plain, shift, ctrl, alt;
};

// These numbers go out as the second byte after a 0, so they needn't equal the key's own scan
// code: F1 is 59 plain but 84 with Shift.
constexpr ExtendedKey kExtendedKeys[] = {
    {"F1", 59, 84, 94, 104},          {"F2", 60, 85, 95, 105},
    {"F3", 61, 86, 96, 106},          {"F4", 62, 87, 97, 107},
    {"F5", 63, 88, 98, 108},          {"F6", 64, 89, 99, 109},
    {"F7", 65, 90, 100, 110},         {"F8", 66, 91, 101, 111},
    {"F9", 67, 92, 102, 112},         {"F10", 68, 93, 103, 113},
    {"F11", 133, 135, 137, 139},      {"ArrowUp", 72, 72, 141, 152},
    {"ArrowDown", 80, 80, 145, 160},  {"ArrowLeft", 75, 75, 115, 155},
    {"ArrowRight", 77, 77, 116, 157}, {"Home", 71, 71, 119, 151},
    {"End", 79, 79, 117, 159},        {"PageUp", 73, 73, 132, 153},
    {"PageDown", 81, 81, 118, 161},   {"Insert", 82, 82, 146, 162},
    {"Delete", 83, 83, 147, 163},
};

// The keypad with Num Lock off moves the cursor like the grey keys.
const char* KeypadAsCursorKey(const std::string& code) {
  static constexpr const char* kPairs[][2] = {
      {"Numpad8", "ArrowUp"},      {"Numpad2", "ArrowDown"}, {"Numpad4", "ArrowLeft"},
      {"Numpad6", "ArrowRight"},   {"Numpad7", "Home"},      {"Numpad1", "End"},
      {"Numpad9", "PageUp"},       {"Numpad3", "PageDown"},  {"Numpad0", "Insert"},
      {"NumpadDecimal", "Delete"},
  };
  for (const auto& pair : kPairs)
    if (code == pair[0]) return pair[1];
  return nullptr;
}

// The one character of a key's UTF-8 text as code page 437; -1 when the text is not one
// character or CP437 lacks it.
int CharacterOf(const std::string& text) {
  std::optional<platform::Utf8Char> c = platform::DecodeUtf8(text);
  // The first character must span the whole text, which turns away key names: "Enter" decodes to a
  // one-byte E but is five bytes long.
  if (!c || c->length != text.size() || c->codePoint == 0) return -1;
  const uint32_t cp = c->codePoint;
  // Control characters and DEL are refused here; the keys that make them have their own rules in
  // MapKeyDown.
  if (cp < 0x80) return cp >= 0x20 && cp != 0x7F ? static_cast<int>(cp) : -1;
  int code = platform::UnicodeToCp437(cp);
  return code >= 0x80 ? code : -1;
}

}  // namespace

uint8_t PcScanCode(const std::string& code) {
  for (const ScanEntry& e : kScanCodes)
    if (code == e.code) return e.scan;
  return 0;
}

KeyAction MapKeyDown(const KeyEvent& event, BiosKey& key) {
  const bool ctrl = event.ctrl, alt = event.alt, shift = event.shift;
  std::string code = event.code;
  const uint8_t scan = PcScanCode(code);
  // Cleared first, so the caller finds zeros in it for every action except kDeliver.
  key = {};

  if (code == "F12" && !ctrl && !alt && !shift) return KeyAction::kScreenshot;
  if (ctrl && (code == "Pause" || code == "ScrollLock" || event.key == "Cancel"))
    return KeyAction::kBreak;
  // Must come before the letter rule below, which would otherwise deliver Ctrl-C as the plain code
  // 3.
  if (ctrl && !alt && code == "KeyC") return KeyAction::kBreak;

  if (!event.numLock) {
    // Only the name changes; `scan` still belongs to the keypad key. Numpad8 becomes ArrowUp and
    // is delivered as 0, 72 by the table below. Numpad5 has no partner and goes on to the
    // character rule.
    if (const char* cursor = KeypadAsCursorKey(code)) code = cursor;
  }
  for (const ExtendedKey& e : kExtendedKeys) {
    if (code != e.code) continue;
    // One modifier decides when several are held: Alt before Ctrl before Shift, so Ctrl-Shift-F1
    // gives 94.
    uint8_t extended = alt ? e.alt : ctrl ? e.ctrl : shift ? e.shift : e.plain;
    if (extended == 0) return KeyAction::kNone;
    key = {0, extended};
    return KeyAction::kDeliver;
  }

  if (code == "Enter" || code == "NumpadEnter") {
    // The code is fixed because the event's text here is a name, which CharacterOf would refuse.
    // Ctrl turns carriage return into line feed.
    key = {static_cast<uint8_t>(ctrl ? 10 : 13), 0x1C};
    return KeyAction::kDeliver;
  }
  if (code == "Escape") {
    key = {27, 0x01};
    return KeyAction::kDeliver;
  }
  if (code == "Backspace") {
    key = {static_cast<uint8_t>(ctrl ? 127 : 8), 0x0E};
    return KeyAction::kDeliver;
  }
  if (code == "Tab") {
    if (alt || ctrl) return KeyAction::kNone;
    // Shift-Tab has no character, so it goes out as an extended key: 0, then 0x0F.
    key = shift ? BiosKey{0, 0x0F} : BiosKey{9, 0x0F};
    return KeyAction::kDeliver;
  }

  // Ctrl and a letter gives the control code; Alt and a letter or digit gives 0 and the key's
  // scan code (digits 120-131).
  const bool letter = code.size() == 4 && code.compare(0, 3, "Key") == 0;
  // Exactly one of the two must be held. Ctrl and Alt together fall through to the character rule,
  // so text typed with AltGr still arrives where it is reported as both.
  if (letter && ctrl != alt) {
    // Ctrl-A gives 1 and Ctrl-Z gives 26, with or without Shift, since the letter comes from the
    // key's name.
    key = alt ? BiosKey{0, scan} : BiosKey{static_cast<uint8_t>(code[3] - 'A' + 1), scan};
    return KeyAction::kDeliver;
  }
  if (alt && !ctrl && scan >= 0x02 && scan <= 0x0D) {
    // The range runs from the 1 key to the equals key: Alt-1 (scan 0x02) gives 120 and Alt-Equal
    // (0x0D) gives 131.
    key = {0, static_cast<uint8_t>(scan - 0x02 + 120)};
    return KeyAction::kDeliver;
  }
  // Everything else that makes a character: the character the layout gives (AltGr
  // included), with the scan code of the key that made it.
  if (ctrl && !alt) return KeyAction::kNone;
  int character = CharacterOf(event.key);
  // Names such as "Shift" end here, as do characters the code page lacks, and the browser keeps
  // those keys.
  if (character < 0) return KeyAction::kNone;
  key = {static_cast<uint8_t>(character), scan};
  return KeyAction::kDeliver;
}

}  // namespace host::web
