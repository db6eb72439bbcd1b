// The menu arrow, pixel by pixel: its blank margins are what wipe the column a one-pixel
// move uncovers, so its shape is part of the menu's behaviour.
#include <gtest/gtest.h>

#include "assets/assets.h"

namespace {

// The arrow is a 32 by 21 bitmap, one byte a pixel, row after row. The first test paints the runs
// onto a zeroed grid and compares all 672 pixels, so a stray pixel outside the runs fails too. The
// second checks the blank border without the table, so a new shape with a matching table must
// still keep its margins.
constexpr uint8_t L = 0x13, B = 0x16, D = 0x19;

// Both ends are inclusive: {7, 10, 28, B} paints 19 pixels.
struct ArrowRun {
  int row, first, last;
  uint8_t colour;
};

const ArrowRun kRuns[] = {
    {0, 22, 23, L},  {1, 22, 24, L},  {2, 22, 22, L},  {2, 23, 23, B},  {2, 24, 25, L},
    {3, 22, 22, L},  {3, 23, 24, B},  {3, 25, 26, L},  {4, 9, 22, L},   {4, 23, 25, B},
    {4, 26, 27, L},  {5, 9, 9, D},    {5, 10, 26, B},  {5, 27, 28, L},  {6, 9, 9, D},
    {6, 10, 27, B},  {6, 28, 29, L},  {7, 9, 9, D},    {7, 10, 28, B},  {7, 29, 30, L},
    {8, 9, 9, D},    {8, 10, 27, B},  {8, 28, 29, D},  {9, 9, 9, D},    {9, 10, 26, B},
    {9, 27, 28, D},  {10, 9, 22, D},  {10, 23, 25, B}, {10, 26, 27, D}, {11, 22, 22, D},
    {11, 23, 24, B}, {11, 25, 26, D}, {12, 22, 22, D}, {12, 23, 23, B}, {12, 24, 25, D},
    {13, 22, 24, D}, {14, 22, 23, D}, {15, 22, 22, D},
};

TEST(MenuArrow, MatchesItsRunsAndIsBlackElsewhere) {
  uint8_t expected[21][32] = {};
  for (const ArrowRun& run : kRuns)
    for (int x = run.first; x <= run.last; ++x) expected[run.row][x] = run.colour;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 32; ++x)
      EXPECT_EQ(assets::kMenuArrow[y * 32 + x], expected[y][x]) << "column " << x << " row " << y;
}

TEST(MenuArrow, KeepsTheMarginsThatWipeItsTrail) {
  for (int y = 0; y < 21; ++y) {
    for (int x = 0; x < 9; ++x) EXPECT_EQ(assets::kMenuArrow[y * 32 + x], 0) << x << "," << y;
    // Row 7 runs to column 30, so this single column is all the margin its tip has.
    EXPECT_EQ(assets::kMenuArrow[y * 32 + 31], 0) << "right margin, row " << y;
  }
  for (int y = 16; y < 21; ++y)
    for (int x = 0; x < 32; ++x) EXPECT_EQ(assets::kMenuArrow[y * 32 + x], 0) << x << "," << y;
}

}  // namespace
