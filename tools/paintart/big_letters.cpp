/*
 * Turns text into a pixel mask by filling scaled polygon outlines, one character at a time. Each
 * outline is looked up on a fixed design box with y running downwards, then stretched and moved to
 * the pen position before filling. The width calculation repeats the pen's advance arithmetic, so
 * a caller can centre text before drawing it; the two must change together.
 */
#include "tools/paintart/big_letters.h"

namespace paintart {
namespace {

// The outlines spell 10 and 12 as literals, so changing the box constants rescales and respaces
// letters without redrawing them.
constexpr double kBoxWidth = 10;
constexpr double kBoxHeight = 12;
constexpr double kStem = 3.3;  // the width of an upright stroke
// The middle bars of E and H are the literals 4.7 to 7.3, also 2.6 high, and do not follow this
// constant.
constexpr double kBar = 2.6;   // the height of a crossbar

std::vector<Contour> Letter(char letter) {
  switch (letter) {
    case 'Z':
      return {{{0, 0},
               {10, 0},
               {10, kBar},
               {3.9, 12 - kBar},
               {10, 12 - kBar},
               {10, 12},
               {0, 12},
               {0, 12 - kBar},
               {6.1, kBar},
               {0, kBar}}};
    case 'E':
      return {{{0, 0},
               {10, 0},
               {10, kBar},
               {kStem, kBar},
               {kStem, 4.7},
               {8.2, 4.7},
               {8.2, 7.3},
               {kStem, 7.3},
               {kStem, 12 - kBar},
               {10, 12 - kBar},
               {10, 12},
               {0, 12}}};
    case 'H':
      return {{{0, 0},
               {kStem, 0},
               {kStem, 4.7},
               {10 - kStem, 4.7},
               {10 - kStem, 0},
               {10, 0},
               {10, 12},
               {10 - kStem, 12},
               {10 - kStem, 7.3},
               {kStem, 7.3},
               {kStem, 12},
               {0, 12}}};
    case 'Y':
      return {{{0, 0},
               {3.5, 0},
               {5, 3.4},
               {6.5, 0},
               {10, 0},
               {6.65, 6.8},
               {6.65, 12},
               {3.35, 12},
               {3.35, 6.8}}};
    case 'P':
    case 'R': {
      // The bowl: a stem with a half-round head, and a counter cut out of it.
      Contour outer = {{0, 12}, {0, 0}, {6.4, 0}};
      AppendArc(&outer, 6.4, 3.7, 3.6, 3.7, -90, 90, 16);
      outer.push_back({kStem, 7.4});
      outer.push_back({kStem, 12});
      Contour counter = {{kStem, kBar}, {6.2, kBar}};
      AppendArc(&counter, 6.2, 3.7, 1.2, 1.1, -90, 90, 10);
      counter.push_back({kStem, 4.8});
      std::vector<Contour> shape = {outer, counter};
      // The leg must stay the last contour, because BigText takes it off the back. It starts at
      // 6.2, above the bowl's lower edge at 7.4, hence the overlap.
      if (letter == 'R') shape.push_back({{5.0, 6.2}, {8.4, 6.2}, {10.2, 12}, {6.7, 12}});
      return shape;
    }
    case '4':
      return {{{5.4, 0},
               {9.0, 0},
               {9.0, 7.0},
               {10.4, 7.0},
               {10.4, 9.6},
               {9.0, 9.6},
               {9.0, 12},
               {5.6, 12},
               {5.6, 9.6},
               {-0.2, 9.6},
               {-0.2, 7.0}},
              {{5.6, 3.4}, {5.6, 7.0}, {2.9, 7.0}}};
    default:
      // An unknown character has no outline but still takes a full advance, so a space leaves a
      // gap.
      return {};
  }
}

}  // namespace

double BigTextWidth(const std::string& text, double capHeight, double gap, double widen) {
  // Without this, the unsigned size() - 1 would wrap to a huge count of gaps.
  if (text.empty()) return 0;
  // Gaps fall only between letters and are not widened: six letters at height 13, gap 2 and widen
  // 1.35 give 87.75 + 10 = 97.75.
  return text.size() * kBoxWidth * widen * capHeight / kBoxHeight + (text.size() - 1) * gap;
}

Mask BigText(int width, int height, const std::string& text, double x, double y, double capHeight,
             double gap, double widen) {
  Mask mask(width, height);
  const double scale = capHeight / kBoxHeight;
  for (char letter : text) {
    std::vector<Contour> contours = Letter(letter);
    for (Contour& contour : contours) {
      for (Point& p : contour) {
        p = {x + p.x * scale * widen, y + p.y * scale};
      }
    }
    // R's leg overlaps its bowl, and even-odd filling would cut the overlap out: fill the
    // leg on its own.
    if (letter == 'R') {
      mask.Add(FillContours(width, height, {contours.back()}));
      contours.pop_back();
    }
    mask.Add(FillContours(width, height, contours));
    x += kBoxWidth * scale * widen + gap;
  }
  return mask;
}

}  // namespace paintart
