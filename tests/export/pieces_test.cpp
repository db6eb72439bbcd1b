// The export's readers and writers on small hand-made inputs: the SAUCE record, DOS text,
// the checksum, JSON and HTML escaping.
#include <gtest/gtest.h>

#include <string>

#include "export/index_page.h"
#include "export/manifest.h"
#include "export/page_text.h"
#include "export/sauce.h"

namespace export_test {
namespace {

using exporter::DosTextToUtf8;
using exporter::HtmlEscape;
using exporter::JsonString;
using exporter::ReadSauce;
using exporter::Sauce;
using exporter::Sha256Hex;

// A SAUCE record: the fields padded as the format pads them, then the numbers.
std::string Record(const std::string& title, const std::string& author, const std::string& group,
                   const std::string& date, int dataType, int fileType, int width, int height,
                   int comments, int flags, const std::string& font) {
  // resize cuts a text that is too long as well as filling a short one, so each field keeps its
  // width.
  auto pad = [](std::string s, size_t n, char with) {
    s.resize(n, with);
    return s;
  };
  // With the bytes added below, the sizes come to 7 + 35 + 20 + 20 + 8 + 4 + 2 + 4 + 4 + 2 + 22 =
  // 128, which the check at the end guards.
  std::string r = "SAUCE00" + pad(title, 35, ' ') + pad(author, 20, ' ') + pad(group, 20, ' ') +
                  pad(date, 8, ' ') + std::string(4, '\0');
  r += static_cast<char>(dataType);
  r += static_cast<char>(fileType);
  // Width and height go low byte first: 320 is 0x140, stored as 0x40 then 0x01.
  r += static_cast<char>(width & 0xFF);
  r += static_cast<char>(width >> 8);
  r += static_cast<char>(height & 0xFF);
  r += static_cast<char>(height >> 8);
  r += std::string(4, '\0');
  r += static_cast<char>(comments);
  r += static_cast<char>(flags);
  r += pad(font, 22, '\0');
  EXPECT_EQ(r.size(), 128u);
  return r;
}

TEST(Sauce, TheFieldsOfARecordAfterTheArt) {
  const std::string art = "\x1b[1;33mhello\x1b[0m\r\n";
  const Sauce s =
      ReadSauce(art + "\x1a" +
                Record("Vigil", "Quill", "Mothlight", "19950906", 1, 1, 80, 24, 0, 1, "IBM VGA"));
  ASSERT_TRUE(s.present);
  EXPECT_EQ(s.title, "Vigil");
  EXPECT_EQ(s.author, "Quill");
  EXPECT_EQ(s.group, "Mothlight");
  EXPECT_EQ(s.date, "1995-09-06");
  EXPECT_EQ(s.width, 80);
  EXPECT_EQ(s.height, 24);
  EXPECT_EQ(s.font, "IBM VGA");
  EXPECT_TRUE(s.iceColours);
  // The 0x1A between art and record is not counted as art.
  EXPECT_EQ(s.artBytes, art.size());
}

TEST(Sauce, CommentLinesCp437FieldsAndOddDates) {
  // Each comment line is padded to 64 bytes, 10 + 54 and 6 + 58, and the count of 2 passed to
  // Record has to match.
  const std::string comments =
      "COMNT" + std::string("first line").append(54, ' ') + std::string("second").append(58, ' ');
  const Sauce s =
      ReadSauce("art\x1a" + comments + Record("Caf\x82", "", "", "1995", 1, 1, 80, 0, 2, 0, ""));
  ASSERT_TRUE(s.present);
  EXPECT_EQ(s.title, "Caf\xC3\xA9");  // é
  // Too short for year, month and day, so it comes back without dashes.
  EXPECT_EQ(s.date, "1995");
  ASSERT_EQ(s.comments.size(), 2u);
  EXPECT_EQ(s.comments[0], "first line");
  EXPECT_EQ(s.comments[1], "second");
  EXPECT_EQ(s.artBytes, 3u);
}

TEST(Sauce, NoRecordADamagedOneOrAShortFile) {
  struct Case {
    const char* what;
    std::string file;
    size_t artBytes;
  };
  const std::string record = Record("T", "A", "G", "19950101", 1, 1, 80, 25, 0, 0, "");
  std::string wrongId = record;
  // Turns SAUCE00 into SAUCE90: the name still matches but the version does not.
  wrongId[5] = '9';
  // Without a valid record the art still ends at the first 0x1A, or at the end of the file when
  // there is none.
  const Case cases[] = {
      {"plain text", "just text\r\n", 11},
      {"text with an end mark", "text\x1atrailing", 4},
      {"a record with a wrong version", "x\x1a" + wrongId, 1},
      {"the record cut short", "x\x1a" + record.substr(0, 100), 1},
      {"nothing at all", "", 0},
  };
  for (const Case& c : cases) {
    const Sauce s = ReadSauce(c.file);
    EXPECT_FALSE(s.present) << c.what;
    EXPECT_EQ(s.artBytes, c.artBytes) << c.what;
  }
  // A comment count the file cannot hold is no comment block.
  const Sauce s = ReadSauce("x" + Record("T", "A", "G", "19950101", 1, 1, 80, 25, 200, 0, ""));
  EXPECT_TRUE(s.present);
  EXPECT_TRUE(s.comments.empty());
  // Not character data: no columns, rows or font.
  const Sauce bitmap = ReadSauce(Record("T", "A", "G", "19950101", 2, 0, 320, 200, 0, 0, "x"));
  EXPECT_EQ(bitmap.width, 0);
  EXPECT_EQ(bitmap.font, "");
}

TEST(DosText, LineEndsTabsTheEndMarkAndThePcsGlyphs) {
  struct Case {
    std::string dos;
    std::string utf8;
  };
  // 0x1A ends the text, so the escape sequence after it never reaches the output. Line feeds and
  // tabs stay control characters, while 0x01 and a lone CR become glyphs.
  const Case cases[] = {
      {"one\r\ntwo\r\n", "one\ntwo\n"},
      {"a\tb\n", "a\tb\n"},
      {"kept\x1a\x1b[0mgone", "kept"},
      {"\xB0\xDB \x01 \x9C", "\xE2\x96\x91\xE2\x96\x88 \xE2\x98\xBA \xC2\xA3"},  // ░█ ☺ £
      {"lone\rcr",
       "lone\xE2\x99\xAA"
       "cr"},  // a CR on its own is the PC's note glyph
  };
  for (const Case& c : cases) EXPECT_EQ(DosTextToUtf8(c.dos), c.utf8) << c.dos;
}

TEST(Manifest, Sha256KnownAnswers) {
  // Both digests are well-known reference values for SHA-256, so they do not depend on the code
  // under test. The comparison also fixes lower-case hex.
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Manifest, JsonAndHtmlEscaping) {
  EXPECT_EQ(JsonString("a\"b\\c\nd\x01\xE2\x96\x88"), "\"a\\\"b\\\\c\\nd\\u0001\xE2\x96\x88\"");
  // An ampersand that belongs to an escape just written must not be escaped a second time.
  EXPECT_EQ(HtmlEscape("<a href=\"x\">&</a>"), "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;");
}

}  // namespace
}  // namespace export_test
