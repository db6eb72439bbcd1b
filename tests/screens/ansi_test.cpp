// The ANSI interpreter against the cells and cursor that DOS with ANSI.SYS showed, where the
// driver differs from a VT100 as much as where it agrees.
#include "platform/ansi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One expected cell of the 80 by 25 text screen. The position is 0-based while the sequences in
// the inputs count from 1, so the X that "\x1b[5;10HX" prints is looked for at {4, 9}.
struct Cell {
  int row;  // 0-based
  int column;
  uint8_t ch;
  // The PC text attribute: bits 0 to 2 are the foreground, bit 3 its intensity, bits 4 to 6 the
  // background and bit 7 blink. Bright blinking white on red is 0x07 + 0x08 + 0x40 + 0x80 = 0xCF.
  uint8_t attribute;
};

// One input with what it must leave behind. Only the listed cells are compared, so a case that
// needs a cell left alone has to list it with the test's filler, '.' in 0x07; an empty list checks
// the cursor alone.
struct Case {
  const char* name;
  // Made from a literal, so it ends at the first NUL byte. A hex digit right after "\x1b" would be
  // read as part of the escape; the bracket is what ends it.
  std::string input;
  std::vector<Cell> cells;
  // 0-based, after the whole input. With the wrap on, a character in column 80 moves the cursor on
  // at once, so the column expected then is 0, not 80.
  int cursorRow, cursorColumn;
};

// Zero or a negative n gives an empty string.
std::string Times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The table is built on the first call and lives until the program ends, so the reference stays
// valid and nothing depends on the order of static initialisation.
const std::vector<Case>& Cases() {
  // The first field becomes part of the test's name, so it must be unique and hold only letters,
  // digits and underscores. SGR numbers red 1 and blue 4, the attribute the other way round, so 31
  // gives 4 and 34 gives 1. Two attributes worked through: "1;5;32" makes 0x8A, then 7 keeps the
  // bits 0x88 and sets the colours to 0x70, giving 0xF8; "1;33;41" makes 0x4E, then 4 keeps 0x48
  // and sets the foreground to 1, giving 0x49.
  static const std::vector<Case> cases = {
      {"PlainTextInGreyOnBlack",
       "AB",
       {{0, 0, 'A', 0x07}, {0, 1, 'B', 0x07}, {0, 2, '.', 0x07}},
       0,
       2},
      {"PositionIsOneBased", "\x1b[5;10HX", {{4, 9, 'X', 0x07}}, 4, 10},
      {"PositionWithFAndDefaults", "\x1b[9;9f\x1b[HX", {{0, 0, 'X', 0x07}}, 0, 1},
      {"PositionWithEmptyRow", "\x1b[;5HX", {{0, 4, 'X', 0x07}}, 0, 5},
      // A row past 25 leaves the cursor where it is; a column past 80 stops at 80.
      {"PositionPastRow25IsIgnoredWhole", "\x1b[5;5H\x1b[26;3HX", {{4, 4, 'X', 0x07}}, 4, 5},
      {"PositionPastColumn80StopsThere", "\x1b[3;99HX", {{2, 79, 'X', 0x07}}, 3, 0},
      {"PositionZeroIsOne", "\x1b[0;0HX", {{0, 0, 'X', 0x07}}, 0, 1},
      // Each parameter is one byte, and the byte is what the rest sees: 300 is 44, 281 is 25,
      // 256 is 0 (a count of one).
      {"ParameterOf300MovesBy44", "\x1b[300CX", {{0, 44, 'X', 0x07}}, 0, 45},
      {"ParameterOf281IsRow25", "\x1b[281HX", {{24, 0, 'X', 0x07}}, 24, 1},
      {"ParameterOf256CountsAsOne", "\x1b[5;5H\x1b[256AX", {{3, 4, 'X', 0x07}}, 3, 5},
      {"ParameterOf2561IsRow1", "\x1b[2561;0005HX", {{0, 4, 'X', 0x07}}, 0, 5},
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
      // Every erase of the display clears the whole screen and homes the cursor.
      {"EraseDisplayWithoutParameterClearsAll",
       "ABCDEF\r\nGH\x1b[1;3H\x1b[41m\x1b[J",
       {{0, 0, ' ', 0x47}, {0, 1, ' ', 0x47}, {1, 0, ' ', 0x47}, {24, 79, ' ', 0x47}},
       0,
       0},
      {"EraseDisplayToTheStartClearsAll",
       "ABCDEF\x1b[2;3H\x1b[1JX",
       {{0, 0, 'X', 0x07}, {0, 1, ' ', 0x07}, {0, 5, ' ', 0x07}, {24, 79, ' ', 0x07}},
       0,
       1},
      {"EraseLineFromTheCursor",
       "ABCDE\r\nZ\x1b[1;3H\x1b[41m\x1b[K",
       {{0, 1, 'B', 0x07}, {0, 2, ' ', 0x47}, {0, 79, ' ', 0x47}, {1, 0, 'Z', 0x07}},
       0,
       2},
      // Every erase of a line erases from the cursor to the end of that line.
      {"EraseLineToTheStartErasesToTheEnd",
       "ABCDE\x1b[1;3H\x1b[1K",
       {{0, 0, 'A', 0x07}, {0, 1, 'B', 0x07}, {0, 2, ' ', 0x07}, {0, 79, ' ', 0x07}},
       0,
       2},
      {"EraseWholeLineErasesToTheEnd",
       "ABCDE\r\nZ\x1b[1;3H\x1b[2K",
       {{0, 1, 'B', 0x07}, {0, 2, ' ', 0x07}, {0, 4, ' ', 0x07}, {1, 0, 'Z', 0x07}},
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
      // SGR works on the attribute byte through ANSI.SYS's fixed table.
      {"ReverseIsBlackOnWhiteThenTheColourApplies", "\x1b[7;31mA", {{0, 0, 'A', 0x74}}, 0, 1},
      {"ReverseAfterAColourIsBlackOnWhite", "\x1b[44;7mA", {{0, 0, 'A', 0x70}}, 0, 1},
      {"ReverseKeepsIntensityAndBlink", "\x1b[1;5;32m\x1b[7mA", {{0, 0, 'A', 0xF8}}, 0, 1},
      {"ConcealedIsBlackOnBlackKeepingIntensity", "\x1b[1;8mA", {{0, 0, 'A', 0x08}}, 0, 1},
      {"ConcealedKeepsBlink", "\x1b[5;31;44;8mA", {{0, 0, 'A', 0x80}}, 0, 1},
      {"UnderlineIsABlueForeground", "\x1b[1;33;41;4mA", {{0, 0, 'A', 0x49}}, 0, 1},
      {"NumbersOutsideTheTableChangeNothing",
       "\x1b[1;31m\x1b[22mA\x1b[1;5;35m\x1b[25;27;28mB\x1b[32;41m\x1b[39;49;6mC",
       {{0, 0, 'A', 0x0C}, {0, 1, 'B', 0x8D}, {0, 2, 'C', 0xCA}},
       0,
       3},
      {"BoldStaysAcrossColourChanges",
       "\x1b[1m\x1b[32mA\x1b[34mB",
       {{0, 0, 'A', 0x0A}, {0, 1, 'B', 0x09}},
       0,
       2},
      // Later sequences (a 24-bit colour ends in 't') are swallowed whole.
      {"UnknownSequencesAreSwallowed",
       "\x1b[?7h\x1b[6n\x1b[1;255;128;0t\x1b[2;3zA",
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
      // A line end inside a sequence ends it and still does its work.
      {"LineFeedInsideASequenceEndsItAndFeeds", "ABCD\x1b[3\nX", {{1, 4, 'X', 0x07}}, 1, 5},
      {"CarriageReturnInsideASequenceEndsIt",
       "ABCD\x1b[31\rXm",
       {{0, 0, 'X', 0x07}, {0, 1, 'm', 0x07}},
       0,
       2},
      // "=7l" keeps the cursor on column 80, where each character overwrites the last;
      // "=7h" brings the wrap back.
      {"WrapOffStaysOnColumn80",
       "\x1b[=7l" + Times(80, "x") + "YZ",
       {{0, 78, 'x', 0x07}, {0, 79, 'Z', 0x07}, {1, 0, '.', 0x07}},
       0,
       79},
      {"WrapOnAgain",
       "\x1b[=7l\x1b[1;79HAB\x1b[=7hCD",
       {{0, 78, 'A', 0x07}, {0, 79, 'C', 0x07}, {1, 0, 'D', 0x07}},
       1,
       1},
      {"WrapOffOnRow25DoesNotScroll",
       "TOP\x1b[=7l\x1b[25;78HABCD",
       {{0, 0, 'T', 0x07}, {24, 77, 'A', 0x07}, {24, 79, 'D', 0x07}},
       24,
       79},
      {"TabStopsAtColumn80WithoutTheWrap",
       "\x1b[=7l\x1b[1;77H\tX",
       {{0, 76, ' ', 0x07}, {0, 79, 'X', 0x07}, {1, 0, '.', 0x07}},
       0,
       79},
      // A video mode number blanks the screen as the BIOS does and homes the cursor; the
      // colours chosen stay.
      {"VideoModeClearsTheScreen",
       "ABC\x1b[44m\x1b[10;10H\x1b[=3hX",
       {{0, 0, 'X', 0x17}, {0, 1, ' ', 0x07}, {9, 9, ' ', 0x07}, {24, 79, ' ', 0x07}},
       0,
       1},
      {"VideoModeResetClearsToo", "ABC\x1b[=13lX", {{0, 0, 'X', 0x07}, {0, 1, ' ', 0x07}}, 0, 1},
      {"VideoModeWithTheQuestionMark", "ABC\x1b[?0hX", {{0, 1, ' ', 0x07}}, 0, 1},
      {"NumbersThatAreNoModeLeaveTheScreen",
       "ABC\x1b[=8h\x1b[=12h\x1b[=20h\x1b[=25lD",
       {{0, 0, 'A', 0x07}, {0, 3, 'D', 0x07}},
       0,
       4},
      {"ModeWithoutTheMarkIsSwallowed",
       "ABC\x1b[3hD",
       {{0, 0, 'A', 0x07}, {0, 3, 'D', 0x07}},
       0,
       4},
  };
  return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state: the buffer and the screen are locals of the test body, so no case sees what
// another one drew.
class AnsiCase : public testing::TestWithParam<Case> {};

TEST_P(AnsiCase, ProducesTheCellsAndCursor) {
  const Case& c = GetParam();
  // 80 columns by 25 rows, two bytes a cell: the character, then its attribute.
  std::vector<uint8_t> cells(4000);
  // The filler is a dot because an erased cell becomes a space: with the same 0x07 in both, only
  // the character tells a cell left alone from a cleared one.
  for (size_t i = 0; i < cells.size(); i += 2) cells[i] = '.', cells[i + 1] = 0x07;
  platform::AnsiScreen screen;
  // The screen draws into this buffer from here on, as the feed below is not given it again; the
  // vector must not be resized or destroyed while the screen is in use.
  platform::AnsiReset(screen, cells.data());
  platform::AnsiFeed(screen, c.input);
  for (const Cell& cell : c.cells) {
    // Row 4, column 9 gives (4 * 80 + 9) * 2 = 658 for the character and 659 for the attribute.
    int i = (cell.row * 80 + cell.column) * 2;
    EXPECT_EQ(cells[i], cell.ch) << "row " << cell.row << ", column " << cell.column;
    EXPECT_EQ(cells[i + 1], cell.attribute) << "row " << cell.row << ", column " << cell.column;
  }
  // Checked in every case, and the only check where the cell list is empty, as for the clamped
  // moves and the unfinished sequence.
  EXPECT_EQ(screen.row, c.cursorRow);
  EXPECT_EQ(screen.column, c.cursorColumn);
}

INSTANTIATE_TEST_SUITE_P(Sequences, AnsiCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

// The parser has to carry its state from one feed to the next, down to a half-read number: the
// cuts fall after the escape byte, between the digits of a parameter and after a separator.
TEST(Ansi, ASequenceSplitAcrossFeedsIsOneSequence) {
  std::vector<uint8_t> cells(4000, 0);
  platform::AnsiScreen screen;
  platform::AnsiReset(screen, cells.data());
  // Joined, the parts read "\x1b[12;34H\x1b[1;33mW". A parser that began afresh with each feed
  // would print "[1" and the rest as text.
  for (std::string part : {"\x1b", "[1", "2;", "3", "4H", "\x1b[1;3", "3mW"})
    platform::AnsiFeed(screen, part);
  // Row 12, column 34 is 11 and 33 from zero, so the W stands at byte (11 * 80 + 33) * 2 = 1826.
  EXPECT_EQ(cells[(11 * 80 + 33) * 2], 'W');
  // 33 gives the foreground 6 and 1 adds the intensity 8; the background stays black.
  EXPECT_EQ(cells[(11 * 80 + 33) * 2 + 1], 0x0E);
}

TEST(Ansi, ResetLeavesTheCellsAndSetAttributeTakesTheConsoleColours) {
  // The value is neither zero nor a blank, so a reset that cleared the buffer would show at once
  // in cells[0].
  std::vector<uint8_t> cells(4000, 0x41);
  platform::AnsiScreen screen;
  platform::AnsiReset(screen, cells.data());
  EXPECT_EQ(cells[0], 0x41);
  platform::AnsiSetAttribute(screen, 0x9E);
  // The attribute set from outside must be the one SGR goes on from. 22 is not in the driver's
  // table and leaves 0x9E as it is; 32 replaces only the three foreground bits, so 0x98 + 2 =
  // 0x9A.
  platform::AnsiFeed(screen, "a\x1b[22mb\x1b[32mc");
  // The odd bytes 1, 3 and 5 are the attributes of a, b and c.
  EXPECT_EQ(cells[1], 0x9E);
  EXPECT_EQ(cells[3], 0x9E);
  EXPECT_EQ(cells[5], 0x9A);
}

}  // namespace
