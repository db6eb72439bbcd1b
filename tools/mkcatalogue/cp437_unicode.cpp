#include "tools/mkcatalogue/cp437_unicode.h"

#include <array>
#include <cstdio>

namespace mkcatalogue {
namespace {

// Codes 0-31 and 128-255; 32-127 are ASCII apart from 127, the house glyph.
constexpr std::array<uint16_t, 32> kLowGlyphs = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  //
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  //
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<uint16_t, 128> kHighGlyphs = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

std::string Hex(uint32_t codePoint) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(codePoint));
  return buf;
}

// One code point from the front of text; false on a malformed, overlong or surrogate sequence.
bool TakeCodePoint(std::string_view& text, uint32_t* codePoint) {
  const auto lead = static_cast<uint8_t>(text[0]);
  int extra = 0;
  uint32_t cp = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    return false;
  }
  if (text.size() < static_cast<size_t>(extra) + 1) return false;
  for (int i = 1; i <= extra; ++i) {
    const auto next = static_cast<uint8_t>(text[i]);
    if ((next & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (next & 0x3F);
  }
  constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  text.remove_prefix(extra + 1);
  *codePoint = cp;
  return true;
}

}  // namespace

uint32_t UnicodeOfCp437(uint8_t code) {
  if (code < 0x20) return kLowGlyphs[code];
  if (code == 0x7F) return 0x2302;
  if (code < 0x80) return code;
  return kHighGlyphs[code - 0x80];
}

bool Cp437OfUnicode(uint32_t codePoint, uint8_t* code) {
  for (int c = 0; c < 256; ++c) {
    if (UnicodeOfCp437(static_cast<uint8_t>(c)) == codePoint) {
      *code = static_cast<uint8_t>(c);
      return true;
    }
  }
  return false;
}

bool Utf8LineToCp437(std::string_view utf8, std::string* cp437, std::string* error) {
  cp437->clear();
  int column = 1;
  while (!utf8.empty()) {
    uint32_t cp = 0;
    if (!TakeCodePoint(utf8, &cp)) {
      *error = "malformed UTF-8 at column " + std::to_string(column);
      return false;
    }
    if (cp < 0x20 || cp == 0x7F) {
      *error = (cp == '\t' ? std::string("tab") : "control character " + Hex(cp)) + " at column " +
               std::to_string(column) + "; write spaces or the CP437 glyph";
      return false;
    }
    uint8_t code = 0;
    if (!Cp437OfUnicode(cp, &code)) {
      *error =
          "character " + Hex(cp) + " at column " + std::to_string(column) + " has no CP437 glyph";
      return false;
    }
    cp437->push_back(static_cast<char>(code));
    ++column;
  }
  return true;
}

}  // namespace mkcatalogue
