// The one copy of the text helpers: CP437 as UTF-8, and upper-casing the DOS way.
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

TEST(Cp437Text, UpperCaseTouchesOnlyAsciiLetters) {
  EXPECT_EQ(platform::AsciiUpperCase("sq5sav.zip"), "SQ5SAV.ZIP");
  // CP437's accented letters stay as they are, as DOS leaves them in names.
  EXPECT_EQ(platform::AsciiUpperCase("\x82t\xE9"), "\x82T\xE9");
  EXPECT_EQ(platform::AsciiUpper('{'), '{');
  EXPECT_EQ(platform::AsciiUpper('`'), '`');
}

}  // namespace
