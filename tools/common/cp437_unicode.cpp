/*
 * Converts a line one character at a time: each must decode, not be a control code and have a
 * glyph before its single byte is appended. The first that fails ends the conversion, leaving the
 * bytes before it in the output.
 */
#include "tools/common/cp437_unicode.h"

#include <cstdio>

#include "platform/cp437.h"

namespace tools {
namespace {

std::string Hex(uint32_t codePoint) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(codePoint));
  return buf;
}

}  // namespace

bool Utf8LineToCp437(std::string_view utf8, std::string* cp437, std::string* error) {
  cp437->clear();
  int column = 1;
  while (!utf8.empty()) {
    std::optional<platform::Utf8Char> c = platform::DecodeUtf8(utf8);
    if (!c) {
      *error = "malformed UTF-8 at column " + std::to_string(column);
      return false;
    }
    const uint32_t cp = c->codePoint;
    // The view advances by encoded bytes but column by characters, so a two-byte £ moves later
    // error positions by one.
    utf8.remove_prefix(c->length);
    if (cp < 0x20 || cp == 0x7F) {
      *error = (cp == '\t' ? std::string("tab") : "control character " + Hex(cp)) + " at column " +
               std::to_string(column) + "; write spaces or the CP437 glyph";
      return false;
    }
    const int code = platform::UnicodeToCp437(cp);
    if (code < 0) {
      *error =
          "character " + Hex(cp) + " at column " + std::to_string(column) + " has no CP437 glyph";
      return false;
    }
    cp437->push_back(static_cast<char>(code));
    ++column;
  }
  return true;
}

}  // namespace tools
