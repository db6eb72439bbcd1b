// ExpandScreen against hand-made streams: every cell the stream must reach, and nothing else
// (the rest of the screen and a guard area past it keep a marker byte).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "screens/crunched_screen.h"

namespace {

constexpr size_t kScreenBytes = 4000;
constexpr size_t kGuardBytes = 1024;
constexpr uint8_t kMarker = 0xEE;

struct CellRun {
  int cell;  // 0-based, 80 a row
  int count;
  uint8_t ch;
  uint8_t attribute;
};

struct Case {
  const char* name;
  std::vector<uint8_t> stream;
  int length;  // -1: the whole stream; less: the bytes after it are a guard that must not be read
  std::vector<CellRun> cells;
};

std::vector<uint8_t> Repeat(std::vector<uint8_t> bytes, int times, std::vector<uint8_t> tail) {
  std::vector<uint8_t> out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"LengthZeroWritesNothing", {0x0F, 'A'}, 0, {}},
      {"LiteralsBeforeAnyColourAreBlackOnBlack",
       {'A', 'B'},
       -1,
       {{0, 1, 'A', 0x00}, {1, 1, 'B', 0x00}}},
      {"LiteralsFrom20hToFFh",
       {0x0E, 0x20, 0x7F, 0xFF},
       -1,
       {{0, 1, 0x20, 0x0E}, {1, 1, 0x7F, 0x0E}, {2, 1, 0xFF, 0x0E}}},
      // 1Ah 04h 18h: five cells of character 18h, and the 'Z' after it stays on the line.
      {"RunOfACodeBelow20hIsNoNewLine",
       {0x07, 0x1A, 0x04, 0x18, 'Z'},
       -1,
       {{0, 5, 0x18, 0x07}, {5, 1, 'Z', 0x07}}},
      // 19h FFh: 256 blanks run on over three rows and 16 cells; the next cell is the 257th.
      {"BlankRunOf256RunsOverThreeRows",
       {0x0E, 0x19, 0xFF, 'X'},
       -1,
       {{0, 256, ' ', 0x0E}, {256, 1, 'X', 0x0E}}},
      {"BackgroundKeepsBlinkAndForeground", {0x1B, 0x03, 0x15, 'A'}, -1, {{0, 1, 'A', 0xD3}}},
      {"TwoBlinkTogglesRestore", {0x0C, 0x12, 0x1B, 0x1B, 'A'}, -1, {{0, 1, 'A', 0x2C}}},
      {"ForegroundKeepsBackgroundAndBlink", {0x14, 0x1B, 0x0A, 'A'}, -1, {{0, 1, 'A', 0xCA}}},
      {"BackgroundReplacesOnlyTheBackground", {0x0F, 0x14, 0x11, 'A'}, -1, {{0, 1, 'A', 0x1F}}},
      {"Codes1ChTo1FhChangeNothing", {0x0B, 0x1C, 0x1D, 0x1E, 0x1F, 'A'}, -1, {{0, 1, 'A', 0x0B}}},
      {"LineOfExactly80ThenNewLineGoesToTheNextRow",
       {0x07, 0x1A, 0x4F, '#', 0x18, 'B'},
       -1,
       {{0, 80, '#', 0x07}, {80, 1, 'B', 0x07}}},
      // A line of 90 runs on into row 2; the new line goes below the line's start and writes
      // over what ran on.
      {"NewLineGoesBelowTheLineStartNotTheOutput",
       {0x07, 0x1A, 0x59, 'x', 0x18, 'Y'},
       -1,
       {{0, 80, 'x', 0x07}, {80, 1, 'Y', 0x07}, {81, 9, 'x', 0x07}}},
      {"NewLinesCount", {0x09, 0x18, 0x18, 'C'}, -1, {{160, 1, 'C', 0x09}}},
      // Cut short inside operands: the guard bytes after the length would draw if read.
      {"EndsAfterBlankRunCode", {0x07, 'A', 0x19, 0x10}, 3, {{0, 1, 'A', 0x07}}},
      {"EndsAfterRunCount", {0x07, 'A', 0x1A, 0x05, 'G'}, 4, {{0, 1, 'A', 0x07}}},
      {"EndsAfterRunCode", {0x07, 'A', 0x1A, 0x05, 'G'}, 3, {{0, 1, 'A', 0x07}}},
      {"EndsInsideOperandsWithNothingBefore", {0x1A, 0xFF, '!'}, 2, {}},
      // Runs that reach past the 25th row are cut at the end of the screen.
      {"RunPastTheLastRowStopsAtTheScreensEnd",
       Repeat({0x18}, 24, {0x1A, 0xFF, 'Z'}),
       -1,
       {{1920, 80, 'Z', 0x00}}},
      {"BlankRunPastTheScreensEndIsCut",
       Repeat({0x18}, 24, {0x0F, 0x1A, 0x4E, '-', 0x19, 0xFF}),
       -1,
       {{1920, 79, '-', 0x0F}, {1999, 1, ' ', 0x0F}}},
      {"LiteralsBelowTheScreenAreDropped",
       Repeat({0x18}, 30, {0x07, 'A', 0x1A, 0xFF, 'B'}),
       -1,
       {}},
      {"LastCellOfTheScreen",
       Repeat({0x18}, 24, {0x07, 0x19, 0x4E, 'E', 'F'}),
       -1,
       {{1920, 79, ' ', 0x07}, {1999, 1, 'E', 0x07}}},
  };
  return cases;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class ExpandScreenCase : public testing::TestWithParam<Case> {};

TEST_P(ExpandScreenCase, WritesExactlyTheCellsOfTheStream) {
  const Case& c = GetParam();
  // Exactly the stream's bytes, so a sanitizer also sees a read past its end.
  std::vector<uint8_t> source(c.stream);
  uint16_t length = static_cast<uint16_t>(c.length < 0 ? source.size() : c.length);
  std::vector<uint8_t> memory(kScreenBytes + kGuardBytes, kMarker);
  screens::ExpandScreen(source.data(), memory.data(), length);

  std::vector<uint8_t> expected(kScreenBytes + kGuardBytes, kMarker);
  for (const CellRun& run : c.cells) {
    for (int i = 0; i < run.count; ++i) {
      expected[(run.cell + i) * 2] = run.ch;
      expected[(run.cell + i) * 2 + 1] = run.attribute;
    }
  }
  for (size_t i = 0; i < memory.size(); i += 2) {
    ASSERT_EQ(memory[i], expected[i]) << "character of cell " << i / 2 << " (row " << i / 160 + 1
                                      << ", column " << i % 160 / 2 + 1 << ")";
    ASSERT_EQ(memory[i + 1], expected[i + 1]) << "attribute of cell " << i / 2;
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, ExpandScreenCase, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
