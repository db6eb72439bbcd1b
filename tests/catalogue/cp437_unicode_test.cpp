// The converter's code page: every CP437 code has one glyph, and UTF-8 goes back to it.
#include "tools/common/cp437_unicode.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/cp437.h"

namespace tools {
namespace {

// Insert reports false for a glyph that an earlier code already gave, so 256 successful inserts
// mean 256 different glyphs. With the trip back checked as well, neither direction can merge two
// codes.
TEST(Cp437Unicode, EveryCodeHasItsOwnGlyphAndComesBack) {
  std::set<uint32_t> seen;
  for (int c = 0; c < 256; ++c) {
    const uint32_t glyph = platform::Cp437ToUnicode(static_cast<uint8_t>(c));
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << c << " shares U+" << std::hex << glyph;
    EXPECT_EQ(platform::UnicodeToCp437(glyph), c) << "code " << c;
    // Only 0x20 to 0x7E must map to themselves. 0x7F stays out because CP437 shows it as U+2302,
    // and the codes below 0x20 have pictures too, such as 0x01 for U+263A.
    if (c >= 0x20 && c < 0x7F) {
      EXPECT_EQ(glyph, static_cast<uint32_t>(c));
    }
  }
}

TEST(Cp437Unicode, GlyphsTheIssueUses) {
  const struct {
    uint8_t code;
    uint32_t glyph;
  } kCases[] = {{0x01, 0x263A}, {0x7F, 0x2302}, {0x9C, 0x00A3}, {0xB0, 0x2591}, {0xB2, 0x2593},
                {0xC4, 0x2500}, {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDD, 0x258C}, {0xDE, 0x2590},
                {0xDF, 0x2580}, {0xED, 0x03C6}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0}};
  for (const auto& c : kCases) {
    // The braces turn the code into an int, since a uint8_t would be streamed as a raw character.
    EXPECT_EQ(platform::Cp437ToUnicode(c.code), c.glyph) << "code " << int{c.code};
  }
}

TEST(Cp437Unicode, LinesConvertOrFailWithAReason) {
  // The pound sign row is split into two literals because a hex escape takes in every hex digit
  // after it: joined up, the 3 of "3 off" would become part of the escape.
  const struct {
    const char* utf8;
    const char* cp437;  // nullptr: refused
    const char* reason;
  } kCases[] = {
      {"plain", "plain", ""},
      {"", "", ""},
      {"\xC2\xA3"
       "3 off",
       "\x9C"
       "3 off",
       ""},
      {"\xCF\x86 Q \xCF\x86", "\xED Q \xED", ""},
      {"\xE2\x96\x88\xE2\x96\x80\xE2\x94\x80", "\xDB\xDF\xC4", ""},
      {"a\tb", nullptr, "tab at column 2"},
      {"a\x7F", nullptr, "control character U+007F"},
      {"\xE2\x82\xAC", nullptr, "U+20AC at column 1 has no CP437 glyph"},
      {"x\xA3", nullptr, "malformed UTF-8 at column 2"},
      {"\xC0\xAF", nullptr, "malformed"},      // overlong slash
      {"\xED\xA0\x80", nullptr, "malformed"},  // a surrogate half
      {"\xE2\x94", nullptr, "malformed"},      // cut short
      {"\xF8\x88\x80\x80\x80", nullptr, "malformed"},
  };
  for (const auto& c : kCases) {
    std::string out, error;
    const bool ok = Utf8LineToCp437(c.utf8, &out, &error);
    if (c.cp437) {
      EXPECT_TRUE(ok) << c.utf8 << ": " << error;
      EXPECT_EQ(out, c.cp437);
    } else {
      EXPECT_FALSE(ok) << c.utf8;
      // The reason need only occur somewhere in the message, so a plain "malformed" accepts any
      // column.
      EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
  }
}

}  // namespace
}  // namespace tools
