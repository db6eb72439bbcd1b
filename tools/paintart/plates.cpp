/*
 * Paints the menu's two gold-framed plates in fixed columns, with the rows passed in. Each is
 * built from the outside in: a three-pixel frame, a graded panel inside it, then the lettering,
 * which must come last because the panel overwrites every pixel it covers. Both plates centre
 * their text on column 63.
 */
#include "tools/paintart/plates.h"

#include "tools/paintart/caption_font.h"

namespace paintart {
namespace {

constexpr Ramp kGold{64, 79};
constexpr uint8_t kLettering = 65;  // pale yellow

// Three rings: lit outer edge, gold band, shaded inner edge, so the frame stands up.
void PaintFrame(Canvas* canvas, int x0, int y0, int x1, int y1) {
  auto ring = [&](int inset, uint8_t topLeft, uint8_t bottomRight) {
    const int a = x0 + inset, b = x1 - inset, t = y0 + inset, u = y1 - inset;
    for (int x = a; x <= b; ++x) {
      canvas->Set(x, t, x < b ? topLeft : bottomRight);
      canvas->Set(x, u, x > a ? bottomRight : topLeft);
    }
    // The columns run after the rows and so settle the shared corners: top right ends as topLeft,
    // bottom left as bottomRight.
    for (int y = t; y <= u; ++y) {
      canvas->Set(a, y, y < u ? topLeft : bottomRight);
      canvas->Set(b, y, y > t ? bottomRight : topLeft);
    }
  };
  ring(0, kGold.At(0.0), kGold.At(0.8));
  ring(1, kGold.At(0.3), kGold.At(0.55));
  ring(2, kGold.At(0.85), kGold.At(0.15));
  // Rivets in the corners of the band.
  for (int cx : {x0 + 1, x1 - 1})
    for (int cy : {y0 + 1, y1 - 1}) canvas->Set(cx, cy, 255);
}

void PaintPanel(Canvas* canvas, int x0, int y0, int x1, int y1, const Ramp& ramp) {
  for (int y = y0; y <= y1; ++y) {
    // Runs from 0.1 in the top row to 1.0 in the bottom one; needs y1 > y0, or this is 0 / 0.
    const double tone = 0.1 + 0.9 * (y - y0) / double(y1 - y0);
    for (int x = x0; x <= x1; ++x) canvas->Set(x, y, ramp.At(tone));
  }
}

void Letter(Canvas* canvas, int centre, int y, const std::string& text, uint8_t shadow) {
  // The extra column is the shadow's, so text and shadow are centred together.
  const int x = centre - (CaptionWidth(text) + 1) / 2;
  DrawCaption(canvas, x + 1, y + 1, text, shadow);
  DrawCaption(canvas, x, y, text, kLettering);
}

}  // namespace

void PaintTitlePlate(Canvas* canvas, int top, int bottom, const std::vector<std::string>& lines) {
  const int x0 = 6, x1 = 120;
  PaintFrame(canvas, x0, top, x1, bottom);
  PaintPanel(canvas, x0 + 3, top + 3, x1 - 3, bottom - 3, Ramp{148, 159});
  const int lineHeight = 10;
  // The 3 drops the spacing under the last line. Three lines between 105 and 141 start at 123 - 27
  // / 2 = 110, then 120 and 130.
  int y = (top + bottom + 1) / 2 - (int(lines.size()) * lineHeight - 3) / 2;
  for (const std::string& line : lines) {
    Letter(canvas, (x0 + x1 + 1) / 2, y, line, 159);
    y += lineHeight;
  }
}

void PaintIssuePlate(Canvas* canvas, int top, int bottom, const std::string& text) {
  const int x0 = 20, x1 = 106;
  PaintFrame(canvas, x0, top, x1, bottom);
  PaintPanel(canvas, x0 + 3, top + 3, x1 - 3, bottom - 3, Ramp{38, 47});
  Letter(canvas, (x0 + x1 + 1) / 2, (top + bottom + 1) / 2 - 3, text, 47);
}

}  // namespace paintart
