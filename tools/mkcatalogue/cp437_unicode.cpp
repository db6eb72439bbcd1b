/*
 * Converts the UTF-8 of the article sources to CP437 bytes and looks up single characters in
 * either direction through the platform's table. A line is taken apart one code point at a time,
 * and each must pass the control character check and then the lookup. The first failure ends the
 * line with a reason and a column.
 */
#include "tools/mkcatalogue/cp437_unicode.h"

#include <cstdio>

#include "platform/cp437.h"

namespace mkcatalogue {
namespace {

std::string Hex(uint32_t codePoint) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(codePoint));
  return buf;
}

// One code point from the front of text; false on a malformed, overlong or surrogate sequence.
bool TakeCodePoint(std::string_view& text, uint32_t* codePoint) {
  // The text must not be empty. The lead byte gives the number of bytes that follow and the top
  // bits: for E2 96 88 that is two more and 2, then 0x96, then 0x2588, the full block.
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
  // Indexed by the number of extra bytes, this refuses overlong forms: C0 80 decodes to 0, below
  // the 0x80 that two bytes must reach.
  constexpr uint32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  text.remove_prefix(extra + 1);
  *codePoint = cp;
  return true;
}

}  // namespace

// The magazine's own table of the PC's character set, shared with the renderer and the hosts.
uint32_t UnicodeOfCp437(uint8_t code) {
  return platform::Cp437ToUnicode(code);
}

bool Cp437OfUnicode(uint32_t codePoint, uint8_t* code) {
  int found = platform::UnicodeToCp437(codePoint);
  if (found < 0) return false;
  *code = static_cast<uint8_t>(found);
  return true;
}

bool Utf8LineToCp437(std::string_view utf8, std::string* cp437, std::string* error) {
  cp437->clear();
  // Counts code points from 1, not bytes, so the column matches the character seen in an editor.
  int column = 1;
  while (!utf8.empty()) {
    uint32_t cp = 0;
    if (!TakeCodePoint(utf8, &cp)) {
      *error = "malformed UTF-8 at column " + std::to_string(column);
      return false;
    }
    // Tests the source character, not the resulting byte, so picture glyphs with codes below 32
    // can still be written.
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
