// Code page 437 as Unicode: the PC's character set, including the glyphs of the control codes.
// Also the program's one copy of the text helpers around it: UTF-8 in and out, and the DOS
// way of upper-casing (ASCII letters only, as DOS's own names are). A library of its own
// (zcp437) with no state, so the extractor and the build tools take it without the rest.
#pragma once
#if !ZEPHYR_LINKS_ZCP437
#error "platform/cp437.h is zcp437's: link zcp437 to include it"
#endif
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

uint32_t Cp437ToUnicode(uint8_t ch);
// The CP437 code for a Unicode code point, or -1.
int UnicodeToCp437(uint32_t codePoint);

// Appends `codePoint` as UTF-8.
void AppendUtf8(std::string& out, uint32_t codePoint);
// CP437 bytes as UTF-8, each byte its glyph (control codes included; NUL stays NUL).
std::string Cp437ToUtf8(std::string_view bytes);

// One character at the front of UTF-8 text.
struct Utf8Char {
  uint32_t codePoint = 0;
  size_t length = 0;  // bytes, 1 to 4
};
// The character `text` starts with, when it is well formed: the shortest form, no surrogate,
// at most U+10FFFF. Nothing for a malformed or cut-off sequence or for empty text.
std::optional<Utf8Char> DecodeUtf8(std::string_view text);

// 'a' to 'z' as 'A' to 'Z'; every other byte as it is.
char AsciiUpper(char c);
std::string AsciiUpperCase(std::string s);

}  // namespace platform
