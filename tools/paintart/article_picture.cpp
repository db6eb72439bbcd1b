#include "tools/paintart/article_picture.h"

#include <algorithm>
#include <cmath>

#include "tools/paintart/big_letters.h"
#include "tools/paintart/shapes.h"

namespace paintart {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr Ramp kSteel{128, 135};
constexpr Ramp kBlues{144, 159};
constexpr Ramp kGold{64, 79};
constexpr Ramp kSilver{16, 31};
constexpr Ramp kOrange{56, 63};
constexpr uint8_t kNight = 159;
constexpr uint8_t kShadowViolet = 173;

// A rounded bar's cross-section: a highlight a third of the way in, dark at the far side.
double Rounded(int i, int n) {
  const double v = (i + 0.5) / n;
  return std::clamp(std::fabs(v - 0.3) * 1.6, 0.0, 1.0);
}

void PaintUpright(Canvas* canvas, int x0, int x1, int y0, int y1) {
  for (int x = x0; x <= x1; ++x) {
    const uint8_t c = kSteel.At(Rounded(x - x0, x1 - x0 + 1));
    for (int y = y0; y <= y1; ++y) canvas->Set(x, y, c);
  }
}

void PaintCrossbar(Canvas* canvas, int x0, int x1, int y0, int y1) {
  for (int y = y0; y <= y1; ++y) {
    const uint8_t c = kSteel.At(Rounded(y - y0, y1 - y0 + 1));
    for (int x = x0; x <= x1; ++x) canvas->Set(x, y, c);
  }
}

// A four-pointed star, each point split into a lit and a shaded half.
void PaintStar(Canvas* canvas, double cx, double cy, double rx, double ry, double waist,
               double turn, const Ramp& ramp, double lit, double shaded) {
  for (int p = 0; p < 4; ++p) {
    const double a = turn + p * M_PI / 2;
    const Point tip = {cx + rx * std::cos(a), cy + ry * std::sin(a)};
    const Point left = {cx + waist * std::cos(a - M_PI / 2), cy + waist * std::sin(a - M_PI / 2)};
    const Point right = {cx + waist * std::cos(a + M_PI / 2), cy + waist * std::sin(a + M_PI / 2)};
    const Point centre = {cx, cy};
    // The half towards the top left of each point catches the light.
    const bool leftLit = std::cos(a - M_PI / 2) + std::sin(a - M_PI / 2) < 0;
    const Mask a1 = FillContours(kWidth, kHeight, {{centre, left, tip}});
    const Mask a2 = FillContours(kWidth, kHeight, {{centre, tip, right}});
    const double t1 = leftLit ? lit : shaded, t2 = leftLit ? shaded : lit;
    PaintBevelled(
        canvas, a1, ramp, [=](int, int) { return t1; }, 0, 0);
    PaintBevelled(
        canvas, a2, ramp, [=](int, int) { return t2; }, 0, 0);
  }
}

void PaintTopBand(Canvas* canvas) {
  const int x0 = 2, x1 = 314;
  for (int y = 0; y <= 22; ++y) {
    uint8_t c;
    if (y == 0)
      c = kSteel.At(0.0);
    else if (y == 1)
      c = kSteel.At(0.3);
    else if (y >= 19)
      c = y == 19 ? kSteel.At(0.9) : kNight;  // text of the first line may touch
    else
      c = kBlues.At(0.45 + 0.45 * (y - 2) / 16.0);
    for (int x = x0; x <= x1; ++x) canvas->Set(x, y, c);
  }
  // The title, struck in gold.
  const double cap = 13, gap = 2, widen = 1.35;
  const double width = BigTextWidth("ZEPHYR", cap, gap, widen);
  const Mask title = BigText(kWidth, kHeight, "ZEPHYR", (kWidth - width) / 2, 4, cap, gap, widen);
  PaintShadow(canvas, title, 1, 1, kShadowViolet);
  PaintShadow(canvas, title, 2, 1, kShadowViolet);
  PaintBevelled(
      canvas, title, kGold,
      [](int, int y) {
        const double v = (y - 4) / 12.0;
        return v < 0.52 ? 0.02 + 0.75 * v : 0.22 + 0.55 * (v - 0.52) / 0.48;
      },
      1.2, 0.22);
  // Ornaments at both ends: a star on a ring, with a rule running in towards the title.
  for (double cx : {22.0, 298.0}) {
    const Mask ring = [&] {
      Mask m =
          FillContours(kWidth, kHeight, {Ellipse(cx, 10.5, 6.5, 6.5), Ellipse(cx, 10.5, 4.5, 4.5)});
      return m;
    }();
    PaintBevelled(
        canvas, ring, kGold, [](int, int) { return 0.4; }, 1, 0.35);
    PaintStar(canvas, cx, 10.5, 10, 8.5, 2.2, -M_PI / 2, kGold, 0.05, 0.6);
    canvas->Set(int(cx), 10, 255);
  }
  for (int i = 0; i < 60; ++i) {
    const double t = 0.05 + 0.8 * i / 59.0;
    const int left = 36 + i, right = 284 - i;
    canvas->Set(left, 10, kGold.At(0.85 - t + 0.05));
    canvas->Set(left, 11, kGold.At(0.95 - t * 0.7));
    canvas->Set(right, 10, kGold.At(0.85 - t + 0.05));
    canvas->Set(right, 11, kGold.At(0.95 - t * 0.7));
  }
}

void PaintGauge(Canvas* canvas) {
  const int x0 = 54, x1 = 160, y0 = 164, y1 = 184;
  // Sunk into the page: shaded above and left, lit below and right.
  for (int x = x0; x <= x1; ++x) {
    canvas->Set(x, y0, kSilver.At(0.9));
    canvas->Set(x, y1, kSilver.At(0.2));
  }
  for (int y = y0; y <= y1; ++y) {
    canvas->Set(x0, y, kSilver.At(0.9));
    canvas->Set(x1, y, kSilver.At(0.2));
  }
  // Glowing cells from red to gold, each lit like a glass lens.
  for (int x = x0 + 1; x < x1; ++x) {
    const int cell = (x - x0 - 1) % 7;
    for (int y = y0 + 1; y < y1; ++y) {
      if (cell == 6 || y == y0 + 1 || y == y1 - 1) {
        canvas->Set(x, y, kNight);
        continue;
      }
      const double v = (y - y0 - 2) / double(y1 - y0 - 4);
      const double shine = std::fabs(v - 0.3) * 1.4;
      const double along = (x - x0) / double(x1 - x0);
      const Ramp ramp = along < 0.5 ? Ramp{48, 55} : Ramp{56, 63};
      canvas->Set(x, y, along < 0.5 ? ramp.At(0.35 + 0.65 * shine) : kGold.At(0.05 + 0.7 * shine));
    }
  }
}

void PaintPercent(Canvas* canvas) {
  // Two rings and a slash inside x 167-181, y 167-181.
  std::vector<Contour> rings = {Ellipse(170.5, 170.5, 3.6, 3.6), Ellipse(170.5, 170.5, 1.6, 1.6),
                                Ellipse(177.5, 177.5, 3.6, 3.6), Ellipse(177.5, 177.5, 1.6, 1.6)};
  Mask sign = FillContours(kWidth, kHeight, rings);
  sign.Add(FillContours(kWidth, kHeight, {{{179.2, 167}, {182, 167}, {168.8, 182}, {166, 182}}}));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (x < 167 || x > 181 || y < 167 || y > 181) sign.Set(x, y, false);
  PaintBevelled(
      canvas, sign, kGold, [](int, int y) { return 0.1 + 0.5 * (y - 167) / 14.0; }, 1, 0.3);
}

// The wind rose at the bottom right: four long gold points for the winds, four short
// silver ones between, a ring, and a hub; its north point climbs over the divider.
void PaintWindRose(Canvas* canvas) {
  const double cx = 262, cy = 161.5;
  Mask whole(kWidth, kHeight);
  Canvas rose(kWidth, kHeight);
  // An outer circle joining the points, as on a compass card.
  Mask card = FillContours(kWidth, kHeight, {Ellipse(cx, cy, 24, 23), Ellipse(cx, cy, 22.5, 21.5)});
  PaintBevelled(
      &rose, card, kSteel, [](int, int) { return 0.3; }, 1, 0.3);
  PaintStar(&rose, cx, cy, 25, 23.5, 6.5, -M_PI / 4, kSilver, 0.0, 0.6);
  PaintStar(&rose, cx, cy, 35.5, 33, 8.5, -M_PI / 2, kGold, 0.02, 0.6);
  Mask ring = FillContours(kWidth, kHeight, {Ellipse(cx, cy, 11, 10.5), Ellipse(cx, cy, 8.5, 8)});
  PaintBevelled(
      &rose, ring, kOrange, [](int, int) { return 0.3; }, 1, 0.45);
  Mask hub = FillContours(kWidth, kHeight, {Ellipse(cx, cy, 3.5, 3.5)});
  PaintBevelled(
      &rose, hub, kOrange, [](int, int) { return 0.1; }, 1.5, 0.4);
  // The rose keeps to its corner of the page.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (x < 228 || x > 296 || y < 129 || y > 192) rose.Set(x, y, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) whole.Set(x, y, rose.Get(x, y) != 0);
  // A black seam where the rose crosses the divider, so it stands in front of it.
  const Mask seam = Outline(whole);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (seam.Get(x, y)) canvas->Set(x, y, 0);
      if (whole.Get(x, y)) canvas->Set(x, y, rose.Get(x, y));
    }
  }
}

}  // namespace

Canvas PaintArticlePicture() {
  Canvas canvas(kWidth, kHeight);
  PaintUpright(&canvas, 2, 9, 0, 199);
  PaintUpright(&canvas, 310, 314, 0, 199);
  PaintTopBand(&canvas);
  PaintCrossbar(&canvas, 2, 314, 150, 154);
  PaintCrossbar(&canvas, 2, 314, 195, 199);
  PaintGauge(&canvas);
  PaintPercent(&canvas);
  PaintWindRose(&canvas);
  return canvas;
}

}  // namespace paintart
