// The one copy of the text helpers: CP437 as UTF-8, UTF-8 read back, and upper-casing the
// DOS way.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Cp437Text, EveryByteIsItsGlyphInUtf8) {
  // A smiley (01h), a box corner (C9h), a block (DBh), the Greek beta DOS put at E1h.
  EXPECT_EQ(platform::Cp437ToUtf8("\x01\xC9\xDB\xE1"), "\u263A\u2554\u2588\u00DF");
  EXPECT_EQ(platform::Cp437ToUtf8("ZEPHYR #4"), "ZEPHYR #4");
  // Every code comes back as the code point it stands for, each UTF-8 sequence whole.
  for (int b = 1; b < 256; ++b) {
    std::string one = platform::Cp437ToUtf8(std::string(1, static_cast<char>(b)));
    uint32_t cp = platform::Cp437ToUnicode(static_cast<uint8_t>(b));
    size_t length = cp < 0x80 ? 1 : cp < 0x800 ? 2 : 3;
    EXPECT_EQ(one.size(), length) << b;
    EXPECT_EQ(platform::UnicodeToCp437(cp), b) << b;
  }
  std::string wide;
  platform::AppendUtf8(wide, 0x1F600);
  EXPECT_EQ(wide, "\xF0\x9F\x98\x80");
}

TEST(Cp437Text, Utf8DecodesOnlyWellFormedCharacters) {
  const struct {
    const char* what;
    std::string text;
    uint32_t codePoint;  // with length 0: refused
    size_t length;
  } kCases[] = {
      {"ASCII, the rest left", "Zip", 'Z', 1},
      {"NUL is a character", std::string(1, '\0'), 0, 1},
      {"two bytes", "\xC3\xA9t\xC3\xA9", 0xE9, 2},
      {"three bytes", "\xE2\x96\x88", 0x2588, 3},
      {"four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4},
      {"the last code point", "\xF4\x8F\xBF\xBF", 0x10FFFF, 4},
      {"empty", "", 0, 0},
      {"a continuation byte first", "\x80", 0, 0},
      {"a lone CP437 byte", "\xE9t", 0, 0},
      {"cut short", "\xE2\x96", 0, 0},
      {"a continuation missing", "\xE2\x41\x88", 0, 0},
      {"an overlong slash", "\xC0\xAF", 0, 0},
      {"an overlong three bytes", "\xE0\x80\xAF", 0, 0},
      {"a surrogate half", "\xED\xA0\x80", 0, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
      {"a five-byte lead", "\xF8\x88\x80\x80\x80", 0, 0},
  };
  for (const auto& c : kCases) {
    std::optional<platform::Utf8Char> got = platform::DecodeUtf8(c.text);
    if (c.length == 0) {
      EXPECT_FALSE(got) << c.what;
      continue;
    }
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(got->codePoint, c.codePoint) << c.what;
    EXPECT_EQ(got->length, c.length) << c.what;
  }
}

TEST(Cp437Text, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(platform::AsciiUpperCase("sq5sav.zip"), "SQ5SAV.ZIP");
  // CP437's accented letters stay as they are, as DOS leaves them in names.
  EXPECT_EQ(platform::AsciiUpperCase("\x82t\xE9"), "\x82T\xE9");
  EXPECT_EQ(platform::AsciiUpper('{'), '{');
  EXPECT_EQ(platform::AsciiUpper('`'), '`');
}

}  // namespace
