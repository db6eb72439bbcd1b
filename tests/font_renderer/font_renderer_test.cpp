// The 6x6 font renderer: its colour cycle, its 16-bit addressing and what it leaves alone.
#include "screens/font_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "assets/assets.h"
#include "platform/video.h"

namespace {

uint8_t* Screen() {
  return platform::GraphicsMemory();
}

class FontRenderer : public testing::Test {
 protected:
  void SetUp() override {
    std::memset(Screen(), 0xAA, platform::kGraphicsSegmentBytes);
    screens::ResetTextCycle();
  }
  // The colours of glyph row r of character i (first set pixel of that row), 0 if none.
  int RowColour(int x, int y) {
    for (int k = 0; k < 6; ++k) {
      uint8_t v = Screen()[(y * 320 + x + k) & 0xFFFF];
      if (v != 0xAA) return v;
    }
    return 0;
  }
};

TEST_F(FontRenderer, TheColourRunsThroughTheTextByGlyphRow) {
  std::string text(4, static_cast<char>(219));  // full blocks: every row has pixels
  screens::DrawString(20, 20, text);
  const int expected[4][6] = {{35, 36, 36, 37, 37, 36},
                              {36, 37, 37, 36, 36, 37},
                              {37, 36, 36, 37, 37, 36},
                              {36, 37, 37, 36, 36, 37}};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 6; ++r)
      EXPECT_EQ(RowColour(20 + 6 * c, 20 + r), expected[c][r]) << c << "," << r;
  // A full block is a solid 6x6 cell touching the next one.
  for (int x = 20; x < 44; ++x) EXPECT_EQ(Screen()[25 * 320 + x] != 0xAA, true) << x;
  EXPECT_EQ(Screen()[25 * 320 + 44], 0xAA);
}

TEST_F(FontRenderer, TwoAsShowTheirRowsInTheColoursOfTheCycle) {
  screens::DrawString(20, 20, "AA");
  // "A" row 1 is 70h: columns 1-3. First A: 36; second A: 37. Row 5 (C8h) likewise.
  for (int x : {21, 22, 23}) EXPECT_EQ(Screen()[21 * 320 + x], 36);
  for (int x : {27, 28, 29}) EXPECT_EQ(Screen()[21 * 320 + x], 37);
  EXPECT_EQ(Screen()[25 * 320 + 20], 36);
  EXPECT_EQ(Screen()[25 * 320 + 26], 37);
  for (int x = 20; x < 32; ++x) EXPECT_EQ(Screen()[20 * 320 + x], 0xAA);  // row 0 is empty
}

TEST_F(FontRenderer, EmptyTextDrawsNothingAndSpacesAdvanceTheCycle) {
  screens::DrawString(10, 10, "");
  EXPECT_EQ(screens::CycleColour, 35);
  std::string blanks = std::string(" ") + '\0' + static_cast<char>(255);
  screens::DrawString(10, 10, blanks + static_cast<char>(219));
  for (int i = 0; i < 65536; ++i)
    if (Screen()[i] != 0xAA) {
      // Only the block, in the colours of the fourth character's rows.
      EXPECT_GE(i % 320, 28);
      EXPECT_LT(i % 320, 34);
    }
  EXPECT_EQ(RowColour(28, 10), 36);
  // Two calls in a row draw the same pattern: nothing carries over.
  screens::DrawString(100, 50, std::string(1, static_cast<char>(219)));
  EXPECT_EQ(RowColour(100, 50), 35);
  EXPECT_EQ(screens::CyclePhase, 1);
}

TEST_F(FontRenderer, NothingIsClippedAndOffsetsWrapAt64K) {
  screens::DrawString(318, 20, std::string(1, static_cast<char>(219)));
  EXPECT_NE(Screen()[20 * 320 + 318], 0xAA);
  EXPECT_NE(Screen()[21 * 320 + 0], 0xAA);  // columns 2-5 land at x 0-3 of the next row
  EXPECT_NE(Screen()[21 * 320 + 3], 0xAA);
  EXPECT_EQ(Screen()[21 * 320 + 4], 0xAA);
  std::memset(Screen(), 0xAA, platform::kGraphicsSegmentBytes);
  screens::DrawString(0, 199, std::string(1, static_cast<char>(219)));
  EXPECT_NE(Screen()[199 * 320], 0xAA);
  EXPECT_NE(Screen()[199 * 320 + 4 * 320], 0xAA);  // row 4 lies below the screen, in the segment
  std::memset(Screen(), 0xAA, platform::kGraphicsSegmentBytes);
  screens::PutPixel(0, 205, 9);  // 320 * 205 = 65,600 wraps to 64
  EXPECT_EQ(Screen()[64], 9);
  screens::PutPixel(-1, 0, 7);
  EXPECT_EQ(Screen()[65535], 7);
}

TEST(GlyphTable, TheTellingGlyphsDrawAsTheyShould) {
  // The shapes the renderer is checked against elsewhere; here, what "?" puts on screen.
  std::memset(Screen(), 0, 64000);
  screens::DrawString(0, 0, "?");
  const uint8_t rows[6] = {0x70, 0x88, 0x10, 0x20, 0x00, 0x20};
  for (int r = 0; r < 6; ++r)
    for (int k = 0; k < 6; ++k)
      EXPECT_EQ(Screen()[r * 320 + k] != 0, (rows[r] & (0x80 >> k)) != 0) << r << "," << k;
}

}  // namespace
