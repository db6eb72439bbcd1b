// The 6x6 font: the glyphs whose shapes are given exactly, and the rules every glyph keeps so
// that text set 6 pixels apart reads and line drawings join.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "assets/assets.h"

namespace {

const uint8_t* Glyph(int code) {
  return &assets::kGlyphTable[code * 6];
}

bool Pixel(int code, int row, int column) {
  return Glyph(code)[row] & (0x80 >> column);
}

int Count(int code) {
  int n = 0;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) n += Pixel(code, r, c);
  return n;
}

// The rows a glyph touches, as a bit set (bit r for row r).
int RowsUsed(int code) {
  int rows = 0;
  for (int r = 0; r < 6; ++r)
    if (Glyph(code)[r]) rows |= 1 << r;
  return rows;
}

struct Telling {
  int code;
  std::array<uint8_t, 6> rows;
};

const Telling kTelling[] = {
    {'A', {0x00, 0x70, 0xC8, 0xF8, 0xC8, 0xC8}}, {'a', {0x00, 0x00, 0x70, 0xC8, 0xC8, 0x78}},
    {'0', {0x00, 0x70, 0x98, 0xA8, 0xC8, 0x70}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x30, 0x00}},
    {'?', {0x70, 0x88, 0x10, 0x20, 0x00, 0x20}}, {1, {0x00, 0xD8, 0x00, 0xF8, 0x70, 0x00}},
    {176, {0x54, 0xA8, 0x54, 0xA8, 0x54, 0xA8}}, {179, {0x10, 0x10, 0x10, 0x10, 0x10, 0x10}},
    {196, {0x00, 0x00, 0x00, 0xFC, 0x00, 0x00}}, {197, {0x10, 0x10, 0x10, 0xFC, 0x10, 0x10}},
    {219, {0xFC, 0xFC, 0xFC, 0xFC, 0xFC, 0xFC}},
};

TEST(GlyphTable, TellingGlyphsAreExact) {
  for (const Telling& t : kTelling)
    for (int r = 0; r < 6; ++r)
      EXPECT_EQ(Glyph(t.code)[r], t.rows[r]) << "code " << t.code << " row " << r;
}

TEST(GlyphTable, OnlyNullSpaceAndNoBreakSpaceAreBlank) {
  for (int code = 0; code < 256; ++code) {
    const bool blank = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(Count(code) == 0, blank) << "code " << code;
  }
}

TEST(GlyphTable, TheTwoUndrawnBitsAreAlwaysClear) {
  for (int i = 0; i < 1536; ++i) EXPECT_EQ(assets::kGlyphTable[i] & 0x03, 0) << "code " << i / 6;
}

TEST(GlyphTable, CapitalsAndDigitsFillRowsOneToFiveAndColumnsZeroToFour) {
  std::string codes = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (char ch : codes) {
    const int code = static_cast<unsigned char>(ch);
    EXPECT_EQ(RowsUsed(code), 0b111110) << ch;
    for (int r = 0; r < 6; ++r) EXPECT_FALSE(Pixel(code, r, 5)) << ch << " reaches column 5";
  }
}

TEST(GlyphTable, SmallLettersSitOnRowFiveWithoutDescenders) {
  const std::string tall = "bdfhklgst";
  for (char ch = 'a'; ch <= 'z'; ++ch) {
    const int rows = RowsUsed(static_cast<unsigned char>(ch));
    int expected = 0b111100;                                      // x-height letters
    if (tall.find(ch) != std::string::npos) expected = 0b111110;  // ascenders, and g, s, t
    if (ch == 'i' || ch == 'j') expected = 0b111101;              // dots in row 0
    EXPECT_EQ(rows, expected) << ch;
    for (int r = 0; r < 6; ++r) EXPECT_FALSE(Pixel(ch, r, 5)) << ch << " reaches column 5";
  }
}

// Letters that a font this small without descenders lets a reader take for one another: each
// pair must differ in at least 3 of the 36 cells, so the difference shows at a glance.
struct Confusable {
  char first, second;
};

const Confusable kConfusable[] = {{'a', 'o'}, {'g', '9'}, {'p', 'P'}, {'p', 'F'},
                                  {'s', 'S'}, {'y', '3'}, {'k', 'K'}, {'l', 'I'}};

int CellsApart(int first, int second) {
  int n = 0;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 6; ++c) n += Pixel(first, r, c) != Pixel(second, r, c);
  return n;
}

TEST(GlyphTable, ConfusableLettersDifferInAtLeastThreeCells) {
  for (const Confusable& pair : kConfusable)
    EXPECT_GE(CellsApart(pair.first, pair.second), 3) << pair.first << " and " << pair.second;
}

// Box-drawing characters by their arms (0 none, 1 single, 2 double): an arm must reach its
// edge of the cell where a neighbour's arm continues it, and no other line may touch that edge.
struct Box {
  int code, up, down, left, right;
};

const Box kBoxes[] = {
    {179, 1, 1, 0, 0}, {180, 1, 1, 1, 0}, {181, 1, 1, 2, 0}, {182, 2, 2, 1, 0}, {183, 0, 2, 1, 0},
    {184, 0, 1, 2, 0}, {185, 2, 2, 2, 0}, {186, 2, 2, 0, 0}, {187, 0, 2, 2, 0}, {188, 2, 0, 2, 0},
    {189, 2, 0, 1, 0}, {190, 1, 0, 2, 0}, {191, 0, 1, 1, 0}, {192, 1, 0, 0, 1}, {193, 1, 0, 1, 1},
    {194, 0, 1, 1, 1}, {195, 1, 1, 0, 1}, {196, 0, 0, 1, 1}, {197, 1, 1, 1, 1}, {198, 1, 1, 0, 2},
    {199, 2, 2, 0, 1}, {200, 2, 0, 0, 2}, {201, 0, 2, 0, 2}, {202, 2, 0, 2, 2}, {203, 0, 2, 2, 2},
    {204, 2, 2, 0, 2}, {205, 0, 0, 2, 2}, {206, 2, 2, 2, 2}, {207, 1, 0, 2, 2}, {208, 2, 0, 1, 1},
    {209, 0, 1, 2, 2}, {210, 0, 2, 1, 1}, {211, 2, 0, 0, 1}, {212, 1, 0, 0, 2}, {213, 0, 1, 0, 2},
    {214, 0, 2, 0, 1}, {215, 2, 2, 1, 1}, {216, 1, 1, 2, 2}, {217, 1, 0, 1, 0}, {218, 0, 1, 0, 1},
};

// The pixels an arm of that weight leaves on the cell's edge: single in the middle (3),
// double either side of it (2 and 4).
uint8_t EdgePattern(int weight) {
  return weight == 0 ? 0x00 : weight == 1 ? 0x10 : 0x28;
}

uint8_t Column(int code, int column) {
  uint8_t bits = 0;
  for (int r = 0; r < 6; ++r)
    if (Pixel(code, r, column)) bits |= 0x80 >> r;
  return bits;
}

TEST(GlyphTable, LineDrawingReachesTheEdgesItJoins) {
  for (const Box& box : kBoxes) {
    EXPECT_EQ(Glyph(box.code)[0], EdgePattern(box.up)) << "top edge of " << box.code;
    EXPECT_EQ(Glyph(box.code)[5], EdgePattern(box.down)) << "bottom edge of " << box.code;
    EXPECT_EQ(Column(box.code, 0), EdgePattern(box.left)) << "left edge of " << box.code;
    EXPECT_EQ(Column(box.code, 5), EdgePattern(box.right)) << "right edge of " << box.code;
  }
}

TEST(GlyphTable, BlocksFillTheirPartOfTheCell) {
  struct Block {
    int code;
    uint8_t rows[6];
  } const blocks[] = {
      {220, {0, 0, 0, 0xFC, 0xFC, 0xFC}},
      {223, {0xFC, 0xFC, 0xFC, 0, 0, 0}},
      {221, {0xE0, 0xE0, 0xE0, 0xE0, 0xE0, 0xE0}},
      {222, {0x1C, 0x1C, 0x1C, 0x1C, 0x1C, 0x1C}},
  };
  for (const Block& b : blocks)
    for (int r = 0; r < 6; ++r) EXPECT_EQ(Glyph(b.code)[r], b.rows[r]) << b.code << " row " << r;
}

TEST(GlyphTable, ShadesDarkenInOrder) {
  EXPECT_LT(Count(176), Count(177));
  EXPECT_LT(Count(177), Count(178));
  EXPECT_LT(Count(178), Count(219));
}

}  // namespace
