// The three built-in screens: the cells each one writes, the shape of its stream, the cells
// it leaves to other code, and that it shows exactly what its .ans source draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/ansi.h"
#include "screens/crunched_screen.h"

namespace {

// The grid shared by the buffers and the index sums below; a change here has to match what
// ExpandScreen and the ANSI interpreter draw on.
constexpr int kColumns = 80;
constexpr int kRows = 25;

struct BuiltInScreen {
  const char* name;
  // Points into the assets and is not owned; the length beside it is the only bound on reading it.
  const uint8_t* stream;
  uint16_t length;
  const char* source;                 // the .ans it is crunched from
  // The box the written cells must fill to its edges without passing them. Column 1 itself need
  // not be written unless everyCell is set.
  int firstRow, lastRow, lastColumn;  // 1-based; columns start at 1
  bool everyCell;                     // drawn over an uncleared screen: all its cells written
};

// The order counts: tests below take the set-up screen as kScreens[0] and the unpack screen as
// kScreens[2].
const BuiltInScreen kScreens[] = {
    {"Setup", assets::kSetupScreen, assets::kSetupScreenLength, "setup.ans", 1, 24, 80, true},
    {"Advert", assets::kAdvertScreen, assets::kAdvertScreenLength, "advert.ans", 2, 20, 77, false},
    {"Unpack", assets::kUnpackScreen, assets::kUnpackScreenLength, "unpack.ans", 6, 16, 69, true},
};

// A screen after expansion, read with 1-based rows and columns that are not range-checked. A cell
// the stream skips reads as character 0 with attribute 0, so ask Written where that matters.
struct Decoded {
  std::vector<uint8_t> cells;
  std::vector<bool> written;  // by cell
  uint8_t Char(int row, int column) const { return cells[((row - 1) * kColumns + column - 1) * 2]; }
  uint8_t Attribute(int row, int column) const {
    return cells[((row - 1) * kColumns + column - 1) * 2 + 1];
  }
  bool Written(int row, int column) const { return written[(row - 1) * kColumns + column - 1]; }
  // Returns the screen's raw bytes, not UTF-8. A count that runs past column 80 goes on into the
  // next row.
  std::string Text(int row, int column, int count) const {
    std::string s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<char>(Char(row, column + i)));
    return s;
  }
};

// Decoding over two different fillings tells the written cells from the untouched ones.
Decoded Decode(const BuiltInScreen& screen) {
  // A cell the stream skips keeps 0x00 in one buffer and 0xFF in the other, while a written one is
  // the same in both.
  std::vector<uint8_t> zeros(kColumns * kRows * 2, 0x00), ones(kColumns * kRows * 2, 0xFF);
  screens::ExpandScreen(screen.stream, zeros.data(), screen.length);
  screens::ExpandScreen(screen.stream, ones.data(), screen.length);
  Decoded d{zeros, std::vector<bool>(kColumns * kRows)};
  for (int i = 0; i < kColumns * kRows; ++i) {
    // Both bytes must agree, so a cell given only a character or only an attribute does not count
    // as written.
    d.written[i] = zeros[i * 2] == ones[i * 2] && zeros[i * 2 + 1] == ones[i * 2 + 1];
  }
  return d;
}

void PrintTo(const BuiltInScreen& c, std::ostream* os) {
  *os << c.name;
}

class BuiltInScreenTest : public testing::TestWithParam<BuiltInScreen> {};

// Walks the stream code by code without expanding it, stepping over the operands of the runs.
TEST_P(BuiltInScreenTest, StreamHas25NewLinesColoursFirstAndNoBlinkOrSpareCodes) {
  const BuiltInScreen& s = GetParam();
  // Stops here on an empty stream, as the last check reads the byte at length - 1.
  ASSERT_GT(s.length, 0);
  int newLines = 0;
  bool foreground = false, background = false;
  for (int i = 0; i < s.length; ++i) {
    uint8_t b = s.stream[i];
    // 0x19 and 0x1A lie among the control codes but are runs that draw cells, so they need the
    // colours set too.
    bool drawsCells = b >= 0x20 || b == 0x19 || b == 0x1A;
    if (drawsCells) {
      EXPECT_TRUE(foreground && background)
          << "a cell is drawn at byte " << i << " before both colours are set";
      foreground = background = true;  // report once
    }
    if (b <= 0x0F) foreground = true;
    if (b >= 0x10 && b <= 0x17) background = true;
    if (b == 0x18) ++newLines;
    EXPECT_NE(b, 0x1B) << "blink toggle at byte " << i;
    EXPECT_FALSE(b >= 0x1C && b <= 0x1F) << "spare code at byte " << i;
    // An operand can have any value and must not be taken for a code: one of 0x18 would be counted
    // as a new line. The loop's own ++i then passes the last operand.
    if (b == 0x19) i += 1;
    if (b == 0x1A) i += 2;
    // With 0x1A as the last byte but one, i becomes the length and this fails; one byte earlier,
    // it is the last valid index and passes.
    ASSERT_LT(i, s.length) << "the stream ends inside a run's operands";
  }
  EXPECT_EQ(newLines, 25);
  EXPECT_EQ(s.stream[s.length - 1], 0x18) << "the last new line ends row 25";
}

TEST_P(BuiltInScreenTest, WritesItsRowsAndColumnsAndNothingElse) {
  const BuiltInScreen& s = GetParam();
  Decoded d = Decode(s);
  // Rows and columns start at 1, so 0 means nothing found yet, and a screen that writes nothing
  // fails the three comparisons at the end.
  int top = 0, bottom = 0, right = 0;
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      bool inside = row >= s.firstRow && row <= s.lastRow && column <= s.lastColumn;
      if (!inside) {
        EXPECT_FALSE(d.Written(row, column)) << "row " << row << ", column " << column;
        continue;
      }
      if (s.everyCell) {
        EXPECT_TRUE(d.Written(row, column)) << "row " << row << ", column " << column;
      }
      if (d.Written(row, column)) {
        if (!top) top = row;
        bottom = row;
        right = std::max(right, column);
        EXPECT_EQ(d.Attribute(row, column) & 0x80, 0)
            << "blinks at row " << row << ", column " << column;
      }
    }
  }
  // The loop shows that nothing lies outside the box; these show that the drawing reaches its top,
  // bottom and right edges.
  EXPECT_EQ(top, s.firstRow);
  EXPECT_EQ(bottom, s.lastRow);
  EXPECT_EQ(right, s.lastColumn);
}

TEST_P(BuiltInScreenTest, ShowsWhatItsAnsSourceDraws) {
  const BuiltInScreen& s = GetParam();
  std::ifstream in(std::string(ZEPHYR_SCREENS_SOURCE_DIR) + "/" + s.source, std::ios::binary);
  ASSERT_TRUE(in) << s.source;
  // The extra parentheses keep this from being parsed as a function declaration.
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Cuts the source at the DOS end-of-file mark, which the interpreter would otherwise draw as a
  // glyph along with what follows. The mark must be there: without it find returns npos and resize
  // throws.
  bytes.resize(bytes.find('\x1A'));
  std::vector<uint8_t> drawn(kColumns * kRows * 2);
  platform::AnsiScreen ansi;
  platform::AnsiReset(ansi, drawn.data());
  platform::AnsiFeed(ansi, bytes);
  Decoded d = Decode(s);
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      // The comparison goes one way: what the source draws in cells the stream leaves alone is not
      // looked at.
      if (!d.Written(row, column)) continue;
      int i = ((row - 1) * kColumns + column - 1) * 2;
      // Stops at the first difference, since one shifted cell would make many later ones differ as
      // well.
      ASSERT_EQ(d.cells[i], drawn[i]) << "character at row " << row << ", column " << column;
      ASSERT_EQ(d.cells[i + 1], drawn[i + 1])
          << "attribute at row " << row << ", column " << column;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, BuiltInScreenTest, testing::ValuesIn(kScreens),
                         [](const testing::TestParamInfo<BuiltInScreen>& info) {
                           return std::string(info.param.name);
                         });

TEST(SetupScreen, LeavesTheLabelCellsBlankOnBlack) {
  Decoded d = Decode(kScreens[0]);
  for (int row : {9, 12, 15, 18}) {
    for (int column : {25, 26}) {
      EXPECT_EQ(d.Char(row, column), ' ') << "row " << row << ", column " << column;
      // Only the background bits are tested, as the foreground of a space cannot be seen.
      EXPECT_EQ(d.Attribute(row, column) & 0x70, 0) << "row " << row << ", column " << column;
    }
  }
}

// The typed answer echoes from column 1 of row 19 and the start-up's notices follow on rows 20
// to 23 from column 1 ("ERROR IN MUSIC FILE", "Already playing", "Out of memory", the two
// PC-speaker lines): the art leaves those rows blank on black, all the way across.
TEST(SetupScreen, LeavesRows19To23BlankOnBlackForTheAnswerAndTheNotices) {
  Decoded d = Decode(kScreens[0]);
  for (int row = 19; row <= 23; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      EXPECT_EQ(d.Char(row, column), ' ') << "row " << row << ", column " << column;
      EXPECT_EQ(d.Attribute(row, column) & 0x70, 0) << "row " << row << ", column " << column;
    }
  }
}

// The issue's one date, as the logo and the editorial give it.
TEST(SetupScreen, DatesTheIssueSeptember1995) {
  Decoded d = Decode(kScreens[0]);
  std::string all;
  // Rows are joined without a separator, so a match could also run over a row's end; the search is
  // case-sensitive.
  for (int row = 1; row <= 24; ++row) all += d.Text(row, 1, kColumns);
  EXPECT_NE(all.find("september 1995"), std::string::npos);
  EXPECT_EQ(all.find("spring"), std::string::npos);
}

TEST(SetupScreen, ButtonsSpanColumns32To48WithCentredCaptions) {
  Decoded d = Decode(kScreens[0]);
  const struct {
    int row;
    std::string caption;
  } buttons[] = {{9, "Sound Blaster"}, {12, "PC Speaker"}, {15, "No Sound!"}, {18, "Exit To DOS"}};
  for (const auto& b : buttons) {
    std::string face = d.Text(b.row, 32, 17);
    size_t at = face.find(b.caption);
    ASSERT_NE(at, std::string::npos) << "row " << b.row << " holds \"" << face << "\"";
    // "Sound Blaster" has 13 characters, leaving 2 on each side of the 17. "PC Speaker" has 10 and
    // leaves 7, which split as 3 and 4 at best, hence the tolerance of one.
    int left = static_cast<int>(at), right = 17 - left - static_cast<int>(b.caption.size());
    EXPECT_LE(std::abs(left - right), 1) << b.caption << " is not centred";
    // A button is one coloured face, set off from the black around it.
    uint8_t background = d.Attribute(b.row, 32) & 0x70;
    EXPECT_NE(background, 0) << b.caption;
    for (int column = 32; column <= 48; ++column) {
      EXPECT_EQ(d.Attribute(b.row, column) & 0x70, background)
          << b.caption << ", column " << column;
    }
    // Columns 31 and 49 are the neighbours of the face; black there proves that it is exactly 17
    // columns wide.
    EXPECT_EQ(d.Attribute(b.row, 31) & 0x70, 0) << b.caption;
    EXPECT_EQ(d.Attribute(b.row, 49) & 0x70, 0) << b.caption;
  }
}

TEST(SetupScreen, NamesTheHeading) {
  Decoded d = Decode(kScreens[0]);
  bool found = false;
  for (int row = 1; row <= 24 && !found; ++row)
    found = d.Text(row, 1, 80).find("-[Sound Setup]-") != std::string::npos;
  EXPECT_TRUE(found);
}

TEST(UnpackScreen, HasAnEmptyProgressBarOnRow12AndBlankRows13And14InTheBox) {
  Decoded d = Decode(kScreens[2]);
  // 0xFA is the small centred dot of code page 437. The bar is 43 characters long and may start
  // anywhere in columns 14 to 68 that leaves room for it.
  std::string bar = "[-" + std::string(40, '\xFA') + "]";
  EXPECT_NE(d.Text(12, 14, 55).find(bar), std::string::npos) << d.Text(12, 14, 55);
  for (int row : {13, 14}) {
    for (int column = 15; column <= 67; ++column) {
      EXPECT_EQ(d.Char(row, column), ' ') << "row " << row << ", column " << column;
    }
  }
  // This screen writes all the cells of its box, so these margins are spaces it draws itself,
  // covering what stood there before.
  for (int row = 6; row <= 16; ++row) {
    EXPECT_EQ(d.Text(row, 1, 12), std::string(12, ' ')) << "row " << row;
  }
}

}  // namespace
