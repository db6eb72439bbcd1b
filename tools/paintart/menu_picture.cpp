#include "tools/paintart/menu_picture.h"

#include <cmath>
#include <string>

#include "tools/paintart/big_letters.h"
#include "tools/paintart/caption_font.h"
#include "tools/paintart/emblem.h"
#include "tools/paintart/plates.h"

namespace paintart {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

// Ramps of the built-in palette, light to dark.
constexpr Ramp kSky{128, 135};
constexpr Ramp kGold{64, 79};
constexpr Ramp kReds{32, 47};
constexpr uint8_t kWhite = 255;
constexpr uint8_t kPaleBlue = 136;
constexpr uint8_t kLightGrey = 16;
constexpr uint8_t kDeepBlue = 158;
constexpr uint8_t kNavy = 155;
constexpr uint8_t kDarkGrey = 30;
constexpr uint8_t kYellow = 69;
constexpr uint8_t kShadowViolet = 173;

const char* const kCaptions[10] = {"Editorial",      "Convention", "News",    "Rumours",
                                   "ANSi Gallery",   "BBS Review", "Reviews", "Game Review",
                                   "Game Review II", "Greets"};

// Polished metal: light at the top, a dark horizon just below the middle, light again under
// it, darkening to the foot.
double Chrome(double v) {
  if (v < 0.5) return 0.0 + 1.1 * v;
  return 0.12 + 0.6 * (v - 0.5) / 0.5;
}

void PaintButton(Canvas* canvas, int top, int number, const std::string& caption) {
  const int x0 = 175, x1 = 316, y0 = top, y1 = top + 18;
  for (int y = y0; y <= y1; ++y) {
    // A glassy face: the upper half a shade lighter than the lower.
    const double v = double(y - y0) / 18.0;
    const double tone = v < 0.5 ? 0.15 + 0.5 * v : 0.45 + 0.6 * (v - 0.5);
    for (int x = x0; x <= x1; ++x) canvas->Set(x, y, kSky.At(tone));
  }
  // Two-pixel bevel, lit from the top left.
  for (int x = x0; x <= x1; ++x) {
    canvas->Set(x, y0, kLightGrey);
    if (x < x1) canvas->Set(x, y0 + 1, kPaleBlue);
    canvas->Set(x, y1, kDarkGrey);
    if (x > x0) canvas->Set(x, y1 - 1, kDeepBlue);
  }
  for (int y = y0; y <= y1; ++y) {
    if (y < y1) canvas->Set(x0, y, kLightGrey);
    if (y > y0 && y < y1 - 1) canvas->Set(x0 + 1, y, kPaleBlue);
    if (y > y0) canvas->Set(x1, y, kDarkGrey);
    if (y > y0 + 1 && y < y1) canvas->Set(x1 - 1, y, kDeepBlue);
  }
  // The entry's number, sunk into the button.
  const int ix0 = x0 + 4, ix1 = x0 + 19, iy0 = y0 + 3, iy1 = y1 - 3;
  canvas->FillRect(ix0, iy0, ix1, iy1, kNavy);
  for (int x = ix0; x <= ix1; ++x) {
    canvas->Set(x, iy0, kDeepBlue);
    canvas->Set(x, iy1, kPaleBlue);
  }
  for (int y = iy0; y <= iy1; ++y) {
    canvas->Set(ix0, y, kDeepBlue);
    canvas->Set(ix1, y, kPaleBlue);
  }
  const std::string digits = std::to_string(number);
  const int dx = (ix0 + ix1 + 1 - CaptionWidth(digits)) / 2;
  DrawCaption(canvas, dx, y0 + 6, digits, kYellow);
  // The caption, with a shadow to lift it off the face.
  const int cx = ix1 + 7;
  DrawCaption(canvas, cx + 1, y0 + 6, caption, kDeepBlue);
  DrawCaption(canvas, cx, y0 + 5, caption, kWhite);
}

void PaintTitle(Canvas* canvas) {
  // Fifteen rows and a one-row shadow keep the title inside rows 17-32.
  const double cap = 15, gap = 2.4, widen = 1.42;
  const double width = BigTextWidth("ZEPHYR", cap, gap, widen);
  const Mask title = BigText(kWidth, kHeight, "ZEPHYR", (127 - width) / 2, 17, cap, gap, widen);
  PaintShadow(canvas, title, 2, 1, kShadowViolet);
  PaintShadow(canvas, title, 1, 1, kShadowViolet);
  PaintBevelled(
      canvas, title, kGold, [](int, int y) { return Chrome((y - 17) / 14.0); }, 1.5, 0.22);
}

void PaintNumeral(Canvas* canvas) {
  const double cap = 17, widen = 1.3;  // rows 34-50, the shadow in 51
  const double width = BigTextWidth("4", cap, 0, widen);
  const double left = (127 - width) / 2;
  const Mask four = BigText(kWidth, kHeight, "4", left, 34, cap, 0, widen);
  // Rules either side of the numeral, fading away from it.
  for (int i = 0; i < 40; ++i) {
    const uint8_t c = Ramp{64, 79}.At(0.1 + 0.9 * i / 39.0);
    canvas->Set(int(left) - 6 - i, 43, c);
    canvas->Set(int(left) - 6 - i, 44, Ramp{64, 79}.At(0.4 + 0.6 * i / 39.0));
    canvas->Set(int(left + width) + 6 + i, 43, c);
    canvas->Set(int(left + width) + 6 + i, 44, Ramp{64, 79}.At(0.4 + 0.6 * i / 39.0));
  }
  PaintShadow(canvas, four, 2, 1, kShadowViolet);
  PaintShadow(canvas, four, 1, 1, kShadowViolet);
  PaintBevelled(
      canvas, four, kReds, [](int, int y) { return Chrome((y - 34) / 16.0); }, 1.5, 0.22);
}

}  // namespace

Canvas PaintMenuPicture() {
  Canvas canvas(kWidth, kHeight);
  PaintTitle(&canvas);
  PaintNumeral(&canvas);
  PaintWingedEmblem(&canvas, 63, 78.5);
  PaintTitlePlate(&canvas, 105, 141, {"THE ELECTRONIC", "MAGAZINE OF THE", "PC ART SCENE"});
  PaintIssuePlate(&canvas, 152, 172, "* ISSUE #4 *");
  for (int k = 0; k < 10; ++k) PaintButton(&canvas, 20 * k, k + 1, kCaptions[k]);
  return canvas;
}

}  // namespace paintart
