/*
 * Turns an SDL key press into the byte pair a PC program reads, or into an action for the host, by
 * a chain of tests in which the first match wins. MapKeyDown tries the screenshot, fullscreen and
 * break keys, then keys without a character, then Enter, Escape, Backspace and Tab, then Ctrl or
 * Alt combinations. What it leaves as kNone may still arrive as text, which TextToCp437 turns into
 * bytes. No state is kept between calls.
 */
#include "platform/host/sdl/keymap.h"

#include "platform/cp437.h"

namespace host::sdl {
namespace {

struct ScanEntry {
  SDL_Scancode from;
  uint8_t to;
};

// Function keys and the grey cursor keys have no row, so PcScanCode gives 0 for them; MapKeyDown
// takes their codes from kExtendedKeys instead. Both Enter keys share 0x1C, and slash and keypad
// divide share 0x35.
constexpr ScanEntry kScanCodes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    {SDL_SCANCODE_Z, 0x2C},
    {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_KP_ENTER, 0x1C},
    {SDL_SCANCODE_KP_DIVIDE, 0x35},
};

// Keys without a character: their scan code plain, with Shift, with Ctrl and with Alt, as the
// BIOS's extended codes give them (0 where the BIOS has none).
struct ExtendedKey {
  SDL_Keycode sym;
  uint8_t plain, shift, ctrl, alt;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {SDLK_F1, 59, 84, 94, 104},        {SDLK_F2, 60, 85, 95, 105},
    {SDLK_F3, 61, 86, 96, 106},        {SDLK_F4, 62, 87, 97, 107},
    {SDLK_F5, 63, 88, 98, 108},        {SDLK_F6, 64, 89, 99, 109},
    {SDLK_F7, 65, 90, 100, 110},       {SDLK_F8, 66, 91, 101, 111},
    {SDLK_F9, 67, 92, 102, 112},       {SDLK_F10, 68, 93, 103, 113},
    {SDLK_F11, 133, 135, 137, 139},    {SDLK_UP, 72, 72, 141, 152},
    {SDLK_DOWN, 80, 80, 145, 160},     {SDLK_LEFT, 75, 75, 115, 155},
    {SDLK_RIGHT, 77, 77, 116, 157},    {SDLK_HOME, 71, 71, 119, 151},
    {SDLK_END, 79, 79, 117, 159},      {SDLK_PAGEUP, 73, 73, 132, 153},
    {SDLK_PAGEDOWN, 81, 81, 118, 161}, {SDLK_INSERT, 82, 82, 146, 162},
    {SDLK_DELETE, 83, 83, 147, 163},
};

// The keypad with Num Lock off moves the cursor like the grey keys.
SDL_Keycode KeypadAsCursorKey(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_KP_8:
      return SDLK_UP;
    case SDLK_KP_2:
      return SDLK_DOWN;
    case SDLK_KP_4:
      return SDLK_LEFT;
    case SDLK_KP_6:
      return SDLK_RIGHT;
    case SDLK_KP_7:
      return SDLK_HOME;
    case SDLK_KP_1:
      return SDLK_END;
    case SDLK_KP_9:
      return SDLK_PAGEUP;
    case SDLK_KP_3:
      return SDLK_PAGEDOWN;
    case SDLK_KP_0:
      return SDLK_INSERT;
    case SDLK_KP_PERIOD:
      return SDLK_DELETE;
    default:
      return SDLK_UNKNOWN;
  }
}

}  // namespace

uint8_t PcScanCode(SDL_Scancode scancode) {
  for (const ScanEntry& e : kScanCodes)
    if (e.from == scancode) return e.to;
  return 0;
}

KeyAction MapKeyDown(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod, BiosKey& key) {
  const bool ctrl = mod & KMOD_CTRL;
  // Only the left Alt: the right one is AltGr on many layouts and makes characters.
  const bool alt = mod & KMOD_LALT;
  const bool shift = mod & KMOD_SHIFT;
  const uint8_t scan = PcScanCode(scancode);
  // Cleared first, so a return other than kDeliver hands back two zeros.
  key = {};

  if (sym == SDLK_F12 && !ctrl && !alt && !shift) return KeyAction::kScreenshot;
  // Either Alt counts here, unlike in `alt`. This must come before the switch below, which would
  // deliver Enter as 13.
  if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT))
    return KeyAction::kFullscreen;
  if (ctrl && (sym == SDLK_PAUSE || sym == SDLK_SCROLLLOCK || scancode == SDL_SCANCODE_PAUSE))
    return KeyAction::kBreak;
  // Taken before the letters below, where Ctrl+C would be delivered as code 3.
  if (ctrl && !alt && sym == SDLK_c) return KeyAction::kBreak;

  // Done before the table search, so keypad 8 with Num Lock off becomes SDLK_UP and gives 72; with
  // Num Lock on the plain digit is left to text input.
  if (!(mod & KMOD_NUM)) {
    if (SDL_Keycode cursor = KeypadAsCursorKey(sym); cursor != SDLK_UNKNOWN) sym = cursor;
  }
  for (const ExtendedKey& e : kExtendedKeys) {
    if (e.sym != sym) continue;
    // Alt outranks Ctrl and Ctrl outranks Shift: Ctrl+Shift+F1 gives 94, not 84.
    uint8_t code = alt ? e.alt : ctrl ? e.ctrl : shift ? e.shift : e.plain;
    if (code == 0) return KeyAction::kNone;
    key = {0, code};
    return KeyAction::kDeliver;
  }

  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      key = {static_cast<uint8_t>(ctrl ? 10 : 13), 0x1C};
      return KeyAction::kDeliver;
    case SDLK_ESCAPE:
      key = {27, 0x01};
      return KeyAction::kDeliver;
    case SDLK_BACKSPACE:
      key = {static_cast<uint8_t>(ctrl ? 127 : 8), 0x0E};
      return KeyAction::kDeliver;
    case SDLK_TAB:
      if (alt || ctrl) return KeyAction::kNone;
      key = shift ? BiosKey{0, 0x0F} : BiosKey{9, 0x0F};
      return KeyAction::kDeliver;
    default:
      break;
  }

  // Ctrl and a letter gives the control code; Alt and a letter or digit gives 0 and the key's
  // scan code (digits 120-131). Their text input, if any, is not for the program.
  if (sym >= SDLK_a && sym <= SDLK_z && (ctrl != alt)) {
    // The letter comes from the layout, the scan code from the key's place: Ctrl+A gives ASCII 1,
    // while Alt+Z on a QWERTZ keyboard gives scan code 0x15, where a US one has Y.
    key = alt ? BiosKey{0, scan} : BiosKey{static_cast<uint8_t>(sym - SDLK_a + 1), scan};
    // Without a scan code an Alt letter would be two zeros, so it is dropped; a Ctrl letter still
    // has its control code.
    return scan || !alt ? KeyAction::kDeliver : KeyAction::kNone;
  }
  // Goes by the key's place, whatever the layout prints there: 0x02 gives 120, 0x0B gives 129, and
  // the two keys after it 130 and 131.
  if (alt && !ctrl && scan >= 0x02 && scan <= 0x0D) {
    key = {0, static_cast<uint8_t>(scan - 0x02 + 120)};
    return KeyAction::kDeliver;
  }
  return KeyAction::kNone;
}

std::vector<uint8_t> TextToCp437(const char* utf8) {
  std::vector<uint8_t> out;
  for (std::string_view s = utf8; !s.empty();) {
    std::optional<platform::Utf8Char> c = platform::DecodeUtf8(s);
    // A broken sequence costs one byte, so decoding can pick up again at the next one.
    s.remove_prefix(c ? c->length : 1);
    if (!c) continue;  // a broken sequence
    const uint32_t cp = c->codePoint;
    if (cp < 0x80) {
      // Control characters are dropped here; Enter, Tab and the like are delivered by MapKeyDown
      // as key presses.
      if (cp >= 0x20 && cp != 0x7F) out.push_back(static_cast<uint8_t>(cp));
      continue;
    }
    int code = platform::UnicodeToCp437(cp);
    // A result below 0x80 is not taken for a character, while é (U+00E9) passes as 0x82.
    if (code >= 0x80) out.push_back(static_cast<uint8_t>(code));
  }
  return out;
}

}  // namespace host::sdl
