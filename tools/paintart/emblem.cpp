#include "tools/paintart/emblem.h"

#include <cmath>

#include "tools/paintart/big_letters.h"
#include "tools/paintart/shapes.h"

namespace paintart {
namespace {

constexpr Ramp kSilver{16, 31};
constexpr Ramp kOrange{56, 63};
constexpr Ramp kGold{64, 79};
constexpr Ramp kSky{128, 135};
constexpr Ramp kBlues{144, 159};
constexpr uint8_t kShadow = 159;

// A point on the quadratic curve from a to b bowed through c.
Point Bow(Point a, Point c, Point b, double t) {
  const double u = 1 - t;
  return {u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y};
}

// One feather from its root (upper and lower corner) to its tip, edges gently curved.
Contour Feather(Point rootTop, Point rootBottom, Point tip, double side) {
  Contour c;
  const Point upperBow = {(rootTop.x + tip.x) / 2, (rootTop.y + tip.y) / 2 - 3.0};
  const Point lowerBow = {(rootBottom.x + tip.x) / 2 + side * 2, (rootBottom.y + tip.y) / 2 + 2.5};
  for (int i = 0; i <= 12; ++i) c.push_back(Bow(rootTop, upperBow, tip, i / 12.0));
  for (int i = 1; i < 12; ++i) c.push_back(Bow(tip, lowerBow, rootBottom, i / 12.0));
  c.push_back(rootBottom);
  return c;
}

void PaintWing(Canvas* canvas, double cx, double cy, double side) {
  // Tips sweep up and out; the top feather is the longest. Drawn from the bottom up, so each
  // feather lies over the one beneath, with a black seam between.
  const double reach[4] = {58, 52, 44, 34};
  const double lift[4] = {-17, -8, 1, 9};
  for (int i = 3; i >= 0; --i) {
    const Point rootTop = {cx + side * 12, cy - 14 + 6.0 * i};
    const Point rootBottom = {cx + side * 12, cy - 7 + 6.0 * i};
    const Point tip = {cx + side * reach[i], cy + lift[i]};
    const Mask feather =
        FillContours(canvas->width, canvas->height, {Feather(rootTop, rootBottom, tip, side)});
    const Mask seam = Outline(feather);
    for (int y = 0; y < canvas->height; ++y)
      for (int x = 0; x < canvas->width; ++x)
        if (seam.Get(x, y)) canvas->Set(x, y, 0);
    const double length = reach[i];
    PaintBevelled(
        canvas, feather, kSilver,
        [=](int x, int) {
          // Bright along the feather's length, darkening to the root under the medallion.
          const double along = std::fabs(x + 0.5 - cx) / length;
          return 0.75 - 0.6 * along + 0.06 * i;
        },
        1.5, 0.3);
  }
}

}  // namespace

void PaintWingedEmblem(Canvas* canvas, double cx, double cy) {
  PaintWing(canvas, cx, cy, -1);
  PaintWing(canvas, cx, cy, +1);

  const int w = canvas->width, h = canvas->height;
  const Mask disc = FillContours(w, h, {Ellipse(cx, cy, 21.5, 21.5)});
  const Mask inner = FillContours(w, h, {Ellipse(cx, cy, 17, 17)});
  const Mask rim = Outline(disc);  // black, to keep the medallion off the feathers
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (rim.Get(x, y)) canvas->Set(x, y, 0);
  Mask ring = disc;
  ring.Remove(inner);
  PaintBevelled(
      canvas, ring, kOrange,
      [=](int x, int y) {
        // Lit from the top left all round the ring.
        const double a = std::atan2(y + 0.5 - cy, x + 0.5 - cx);
        return 0.45 + 0.4 * std::cos(a - M_PI / 4);
      },
      1.5, 0.35);
  // The sphere inside: light on its upper left, deepening to navy at the far edge.
  PaintBevelled(
      canvas, inner, kSky,
      [=](int x, int y) {
        const double d = std::hypot(x + 0.5 - (cx - 6), y + 0.5 - (cy - 7));
        return d / 26.0;
      },
      0, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (inner.Get(x, y) && std::hypot(x + 0.5 - (cx - 6), y + 0.5 - (cy - 7)) > 24)
        canvas->Set(x, y, kBlues.At(0.75));
  // The initial, struck in gold.
  const double cap = 20, widen = 1.1;
  const double width = BigTextWidth("Z", cap, 0, widen);
  const Mask z = BigText(w, h, "Z", cx - width / 2, cy - cap / 2, cap, 0, widen);
  PaintShadow(canvas, z, 1, 1, kShadow);
  PaintShadow(canvas, z, 2, 2, kShadow);
  PaintBevelled(
      canvas, z, kGold, [=](int, int y) { return 0.05 + 0.5 * (y - (cy - cap / 2)) / cap; }, 1.5,
      0.25);
}

}  // namespace paintart
