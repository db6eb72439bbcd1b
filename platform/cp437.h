// Code page 437 as Unicode: the PC's character set, including the glyphs of the control codes.
// Also the program's one copy of the text helpers around it: UTF-8 out, and the DOS way of
// upper-casing (ASCII letters only, as DOS's own names are).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

uint32_t Cp437ToUnicode(uint8_t ch);
// The CP437 code for a Unicode code point, or -1.
int UnicodeToCp437(uint32_t codePoint);

// Appends `codePoint` as UTF-8.
void AppendUtf8(std::string& out, uint32_t codePoint);
// CP437 bytes as UTF-8, each byte its glyph (control codes included).
std::string Cp437ToUtf8(std::string_view bytes);

// 'a' to 'z' as 'A' to 'Z'; every other byte as it is.
char AsciiUpper(char c);
std::string AsciiUpperCase(std::string s);

}  // namespace platform
