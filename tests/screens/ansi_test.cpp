// The ANSI interpreter against the cells and cursor that DOS with ANSI.SYS showed.
#include "platform/ansi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Cell {
  int row;  // 0-based
  int column;
  uint8_t ch;
  uint8_t attribute;
};

struct Case {
  const char* name;
  std::string input;
  std::vector<Cell> cells;
  int cursorRow, cursorColumn;
};

std::string Times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"PlainTextInGreyOnBlack",
       "AB",
       {{0, 0, 'A', 0x07}, {0, 1, 'B', 0x07}, {0, 2, '.', 0x07}},
       0,
       2},
      {"PositionIsOneBased", "\x1b[5;10HX", {{4, 9, 'X', 0x07}}, 4, 10},
      {"PositionWithFAndDefaults", "\x1b[9;9f\x1b[HX", {{0, 0, 'X', 0x07}}, 0, 1},
      {"PositionWithEmptyRow", "\x1b[;5HX", {{0, 4, 'X', 0x07}}, 0, 5},
      {"PositionIsClamped", "\x1b[99;99H", {}, 24, 79},
      {"PositionHugeNumbersClamp", "\x1b[99999999999;0005HX", {{24, 4, 'X', 0x07}}, 24, 5},
      {"CursorUp", "\x1b[10;10H\x1b[3AX", {{6, 9, 'X', 0x07}}, 6, 10},
      {"CursorDown", "\x1b[10;10H\x1b[2BX", {{11, 9, 'X', 0x07}}, 11, 10},
      {"CursorForward", "\x1b[10;10H\x1b[5CX", {{9, 14, 'X', 0x07}}, 9, 15},
      {"CursorBack", "\x1b[10;10H\x1b[4DX", {{9, 5, 'X', 0x07}}, 9, 6},
      {"CursorMovesWithoutCountMoveOne",
       "\x1b[3;3H\x1b[A\x1b[C\x1b[0CX",
       {{1, 4, 'X', 0x07}},
       1,
       5},
      {"CursorMovesClampAtTheEdges", "\x1b[5;5H\x1b[99A\x1b[99D", {}, 0, 0},
      {"CursorMovesClampAtTheFarEdges", "\x1b[99B\x1b[99C", {}, 24, 79},
      {"SaveAndRestore",
       "\x1b[3;4H\x1b[s\x1b[20;20HY\x1b[uX",
       {{2, 3, 'X', 0x07}, {19, 19, 'Y', 0x07}},
       2,
       4},
      {"EraseDisplayClearsInTheColourAndHomes",
       "ABC\x1b[10;10H\x1b[44m\x1b[2JX",
       {{0, 0, 'X', 0x17}, {0, 1, ' ', 0x17}, {9, 9, ' ', 0x17}, {24, 79, ' ', 0x17}},
       0,
       1},
      {"EraseDisplayToTheEnd",
       "ABCDEF\r\nGH\x1b[1;3H\x1b[0J",
       {{0, 1, 'B', 0x07}, {0, 2, ' ', 0x07}, {0, 5, ' ', 0x07}, {1, 0, ' ', 0x07}},
       0,
       2},
      {"EraseDisplayFromTheStart",
       "ABCDEF\x1b[1;3H\x1b[1J",
       {{0, 0, ' ', 0x07}, {0, 2, ' ', 0x07}, {0, 3, 'D', 0x07}},
       0,
       2},
      {"EraseLineFromTheCursor",
       "ABCDE\r\nZ\x1b[1;3H\x1b[41m\x1b[K",
       {{0, 1, 'B', 0x07}, {0, 2, ' ', 0x47}, {0, 79, ' ', 0x47}, {1, 0, 'Z', 0x07}},
       0,
       2},
      {"BoldIsBrightForeground", "\x1b[1;31mR", {{0, 0, 'R', 0x0C}}, 0, 1},
      {"AnsiColoursMapToThePcs",
       "\x1b[33mY\x1b[34mB\x1b[36mC\x1b[45mM",
       {{0, 0, 'Y', 0x06}, {0, 1, 'B', 0x01}, {0, 2, 'C', 0x03}, {0, 3, 'M', 0x53}},
       0,
       4},
      {"BlinkSetsBit7", "\x1b[5;32;44mG", {{0, 0, 'G', 0x92}}, 0, 1},
      {"ResetAfterEverything",
       "\x1b[1;5;37;41mX\x1b[0mY",
       {{0, 0, 'X', 0xCF}, {0, 1, 'Y', 0x07}},
       0,
       2},
      {"EmptySgrResets", "\x1b[1;36mA\x1b[mB", {{0, 0, 'A', 0x0B}, {0, 1, 'B', 0x07}}, 0, 2},
      {"BoldAndBlinkOff",
       "\x1b[1;5;35mA\x1b[22mB\x1b[25mC",
       {{0, 0, 'A', 0x8D}, {0, 1, 'B', 0x85}, {0, 2, 'C', 0x05}},
       0,
       3},
      {"ReverseSwapsColours",
       "\x1b[34;47;7mA\x1b[27mB",
       {{0, 0, 'A', 0x17}, {0, 1, 'B', 0x71}},
       0,
       2},
      {"ConcealedIsForegroundAsBackground", "\x1b[31;44;8mA", {{0, 0, 'A', 0x11}}, 0, 1},
      {"BoldStaysAcrossColourChanges",
       "\x1b[1m\x1b[32mA\x1b[34mB",
       {{0, 0, 'A', 0x0A}, {0, 1, 'B', 0x09}},
       0,
       2},
      {"UnknownSequencesAreSwallowed",
       "\x1b[?7h\x1b[6n\x1b[=3h\x1b[2;3zA",
       {{0, 0, 'A', 0x07}},
       0,
       1},
      {"CarriageReturnAndLineFeed", "AB\r\nC", {{1, 0, 'C', 0x07}}, 1, 1},
      {"LineFeedAloneKeepsTheColumn", "AB\nC", {{1, 2, 'C', 0x07}}, 1, 3},
      {"BackspaceMovesBack", "AB\bC\r\b", {{0, 1, 'C', 0x07}}, 0, 0},
      {"TabWritesBlanksToTheNextMultipleOfEight",
       "\x1b[44mA\tB",
       {{0, 1, ' ', 0x17}, {0, 7, ' ', 0x17}, {0, 8, 'B', 0x17}},
       0,
       9},
      {"BellShowsNothing", "A\aB", {{0, 0, 'A', 0x07}, {0, 1, 'B', 0x07}}, 0, 2},
      {"OtherControlCodesShowAsGlyphs",
       "\x01\x1a\x7f\x0e",
       {{0, 0, 0x01, 0x07}, {0, 1, 0x1A, 0x07}, {0, 2, 0x7F, 0x07}, {0, 3, 0x0E, 0x07}},
       0,
       4},
      {"WrapAfterColumn80", Times(80, "x") + "Y", {{0, 79, 'x', 0x07}, {1, 0, 'Y', 0x07}}, 1, 1},
      // The wrap comes at once, so a full row ended with CR LF leaves an empty row, as on DOS.
      {"FullRowThenLineEndSkipsARow",
       Times(80, "x") + "\r\nY",
       {{1, 0, '.', 0x07}, {2, 0, 'Y', 0x07}},
       2,
       1},
      {"LineFeedOnRow25Scrolls",
       "TOP\x1b[2;1HSECOND\x1b[25;1H\x1b[44mEND\n",
       {{0, 0, 'S', 0x07},
        {23, 0, 'E', 0x17},
        {23, 2, 'D', 0x17},
        {24, 0, ' ', 0x17},
        {24, 79, ' ', 0x17}},
       24,
       3},
      {"WrapOnTheLastCellScrolls",
       "\x1b[25;80HQ",
       {{23, 79, 'Q', 0x07}, {24, 79, ' ', 0x07}},
       24,
       0},
      {"UnfinishedSequenceDoesNothing", "\x1b[1;3", {}, 0, 0},
  };
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class AnsiCase : public testing::TestWithParam<Case> {};

TEST_P(AnsiCase, ProducesTheCellsAndCursor) {
  const Case& c = GetParam();
  std::vector<uint8_t> cells(4000);
  for (size_t i = 0; i < cells.size(); i += 2) cells[i] = '.', cells[i + 1] = 0x07;
  platform::AnsiScreen screen;
  platform::AnsiReset(screen, cells.data());
  platform::AnsiFeed(screen, c.input);
  for (const Cell& cell : c.cells) {
    int i = (cell.row * 80 + cell.column) * 2;
    EXPECT_EQ(cells[i], cell.ch) << "row " << cell.row << ", column " << cell.column;
    EXPECT_EQ(cells[i + 1], cell.attribute) << "row " << cell.row << ", column " << cell.column;
  }
  EXPECT_EQ(screen.row, c.cursorRow);
  EXPECT_EQ(screen.column, c.cursorColumn);
}

INSTANTIATE_TEST_SUITE_P(Sequences, AnsiCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(Ansi, ASequenceSplitAcrossFeedsIsOneSequence) {
  std::vector<uint8_t> cells(4000, 0);
  platform::AnsiScreen screen;
  platform::AnsiReset(screen, cells.data());
  for (std::string part : {"\x1b", "[1", "2;", "3", "4H", "\x1b[1;3", "3mW"})
    platform::AnsiFeed(screen, part);
  EXPECT_EQ(cells[(11 * 80 + 33) * 2], 'W');
  EXPECT_EQ(cells[(11 * 80 + 33) * 2 + 1], 0x0E);
}

TEST(Ansi, ResetLeavesTheCellsAndSetAttributeTakesTheConsoleColours) {
  std::vector<uint8_t> cells(4000, 0x41);
  platform::AnsiScreen screen;
  platform::AnsiReset(screen, cells.data());
  EXPECT_EQ(cells[0], 0x41);
  platform::AnsiSetAttribute(screen, 0x9E);
  platform::AnsiFeed(screen, "a\x1b[22mb\x1b[32mc");
  EXPECT_EQ(cells[1], 0x9E);
  EXPECT_EQ(cells[3], 0x96);
  EXPECT_EQ(cells[5], 0x92);
}

}  // namespace
