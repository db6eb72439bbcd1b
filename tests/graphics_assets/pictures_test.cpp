// The two built-in pictures keep the layout other code draws against: the arrow's strip and
// the buttons the mouse hits on the menu, the text field and the frame on the article page.
#include <gtest/gtest.h>

#include "assets/assets.h"

namespace {

// The tests read both 320 by 200 pictures by coordinates, through two accessors that turn x and y
// into a row-by-row offset without checking bounds. They walk inclusive rectangles and ask mainly
// whether a pixel is 0, so a drawing may change its colours but not its place. Where a shape is
// left open, its pixels are counted against a minimum instead.
uint8_t Menu(int x, int y) {
  return assets::kMenuPicture[y * 320 + x];
}
uint8_t Page(int x, int y) {
  return assets::kArticlePicture[y * 320 + x];
}

TEST(MenuPicture, ArrowStripIsBlackFromTopToBottom) {
  for (int y = 0; y < 200; ++y)
    for (int x = 127; x <= 174; ++x) ASSERT_EQ(Menu(x, y), 0) << x << "," << y;
}

TEST(MenuPicture, ButtonsFillTheirRectanglesWithABlackRowBetween) {
  // Buttons repeat every 20 rows: 19 filled and one black. Button k = 9 covers rows 180 to 198,
  // and its black row, 199, is checked after the loop.
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE("button " + std::to_string(k + 1));
    int white = 0;
    for (int y = 20 * k; y <= 20 * k + 18; ++y) {
      for (int x = 175; x <= 316; ++x) {
        EXPECT_NE(Menu(x, y), 0) << x << "," << y;
        white += Menu(x, y) == 255;
      }
    }
    EXPECT_GT(white, 40) << "no caption to read";
    if (k < 9) {
      for (int x = 175; x <= 316; ++x) EXPECT_EQ(Menu(x, 20 * k + 19), 0) << "separator at " << x;
    }
  }
  for (int y = 0; y < 200; ++y)
    for (int x = 317; x < 320; ++x) EXPECT_EQ(Menu(x, y), 0) << x << "," << y;
  for (int x = 175; x <= 316; ++x) EXPECT_EQ(Menu(x, 199), 0) << "below the last button";
}

TEST(MenuPicture, LeftPartShowsItsElementsOnlyInTheirRows) {
  struct Band {
    int top, bottom;
  } const bands[] = {{17, 32}, {34, 51}, {57, 100}, {105, 141}, {152, 172}};
  for (int y = 0; y < 200; ++y) {
    bool inBand = false;
    for (const Band& b : bands) inBand |= y >= b.top && y <= b.bottom;
    int lit = 0;
    for (int x = 0; x <= 126; ++x) lit += Menu(x, y) != 0;
    if (!inBand) {
      EXPECT_EQ(lit, 0) << "row " << y;
    }
  }
  for (const Band& b : bands) {
    int lit = 0;
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = 0; x <= 126; ++x) lit += Menu(x, y) != 0;
    // The minimum is an average of 20 lit pixels a row: rows 17 to 32 are 16 rows, so more than
    // 320 must be lit.
    EXPECT_GT(lit, (b.bottom - b.top + 1) * 20)
        << "rows " << b.top << "-" << b.bottom << " nearly empty";
  }
}

TEST(ArticlePicture, TextFieldIsBlackApartFromTheOrnament) {
  for (int y = 23; y <= 149; ++y) {
    for (int x = 10; x <= 309; ++x) {
      // No lower edge is needed here, because the loop ends at row 149.
      const bool ornament = x >= 227 && x <= 297 && y >= 129;
      if (!ornament) {
        ASSERT_EQ(Page(x, y), 0) << x << "," << y;
      }
    }
  }
}

TEST(ArticlePicture, FrameDividerBarAndSignAreDrawn) {
  struct Area {
    const char* name;
    int x0, y0, x1, y1;
  } const solid[] = {
      {"left band", 2, 0, 9, 199},       {"right band", 310, 0, 314, 199},
      {"bottom band", 2, 195, 314, 199}, {"top band", 2, 0, 314, 22},
      {"divider", 2, 150, 314, 154},     {"bar", 54, 164, 160, 184},
  };
  for (const Area& a : solid) {
    for (int y = a.y0; y <= a.y1; ++y) {
      for (int x = a.x0; x <= a.x1; ++x) {
        // The ornament stands in front of the divider, set off by a black seam.
        const bool ornament = x >= 227 && x <= 297 && y >= 129 && y <= 193;
        // Ornament pixels are skipped, not required to be black, since they may be either.
        if (!ornament) {
          EXPECT_NE(Page(x, y), 0) << a.name << " at " << x << "," << y;
        }
      }
    }
  }
  int sign = 0, ornament = 0;
  for (int y = 167; y <= 181; ++y)
    for (int x = 167; x <= 181; ++x) sign += Page(x, y) != 0;
  // Rows 150 to 154 are left out because divider pixels showing there would count as ornament.
  for (int y = 129; y <= 193; ++y)
    for (int x = 227; x <= 297; ++x) ornament += Page(x, y) != 0 && (y < 150 || y > 154);
  EXPECT_GT(sign, 40);
  EXPECT_GT(ornament, 600);
  // Nothing strays between the bar, the sign and the ornament below the divider.
  for (int y = 155; y <= 194; ++y) {
    for (int x = 10; x <= 309; ++x) {
      // Row 194 lies outside all three shapes, so it must be black right across, which keeps the
      // ornament apart from the bottom band at row 195.
      const bool known = (x >= 54 && x <= 160 && y >= 164 && y <= 184) ||
                         (x >= 167 && x <= 181 && y >= 167 && y <= 181) ||
                         (x >= 227 && x <= 297 && y <= 193);
      if (!known) {
        EXPECT_EQ(Page(x, y), 0) << x << "," << y;
      }
    }
  }
}

}  // namespace
