/*
 * Turns polygons into pixel masks and masks into shaded paint. FillContours scans outlines, which
 * the arc, ellipse and rectangle builders can supply. PaintBevelled takes each mask pixel's depth
 * from InsideDistance and reads from its slope which way an edge faces. PaintShadow and Outline
 * need just the mask, and no state is kept between calls.
 */
#include "tools/paintart/shapes.h"

#include <algorithm>
#include <cmath>

namespace paintart {

Mask FillContours(int width, int height, const std::vector<Contour>& contours) {
  Mask mask(width, height);
  std::vector<double> crossings;
  for (int y = 0; y < height; ++y) {
    const double sy = y + 0.5;
    crossings.clear();
    for (const Contour& contour : contours) {
      for (size_t i = 0; i < contour.size(); ++i) {
        const Point& a = contour[i];
        const Point& b = contour[(i + 1) % contour.size()];
        // Just one of the two ends may count as at or above sy, so a corner lying on sy is not
        // counted twice, and a horizontal edge is skipped before it could divide by zero.
        if ((a.y <= sy) == (b.y <= sy)) continue;
        crossings.push_back(a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Crossings at 2.0 and 5.0 fill pixels 2 to 4; a span holding no pixel centre, such as 2.6
      // to 3.4, gives x0 = 3, x1 = 2 and paints nothing.
      const int x0 = static_cast<int>(std::ceil(crossings[i] - 0.5));
      const int x1 = static_cast<int>(std::floor(crossings[i + 1] - 0.5));
      for (int x = x0; x <= x1; ++x) mask.Set(x, y);
    }
  }
  return mask;
}

void AppendArc(Contour* contour, double cx, double cy, double rx, double ry, double a0, double a1,
               int steps) {
  for (int i = 0; i <= steps; ++i) {
    const double a = (a0 + (a1 - a0) * i / steps) * M_PI / 180.0;
    contour->push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
}

Contour Ellipse(double cx, double cy, double rx, double ry) {
  Contour contour;
  AppendArc(&contour, cx, cy, rx, ry, 0, 360, 96);
  // The point at 360 degrees repeats the first, and FillContours closes the contour itself.
  contour.pop_back();
  return contour;
}

Contour Rectangle(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1 + 1, y0}, {x1 + 1, y1 + 1}, {x0, y1 + 1}};
}

// Approximates distance by steps of 1 and the square root of 2. The first sweep carries it from
// the left and above, the second, in reverse order, from the right and below; both are needed.
// Across the middle of a tall strip five wide the result is 1, 2, 3, 2, 1.
std::vector<double> InsideDistance(const Mask& mask) {
  const int w = mask.width, h = mask.height;
  const double kFar = 1e9;
  std::vector<double> d(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d[size_t(y) * w + x] = mask.Get(x, y) ? kFar : 0;
  auto at = [&](int x, int y) {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0 : d[size_t(y) * w + x];
  };
  const double diagonal = std::sqrt(2.0);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      double& v = d[size_t(y) * w + x];
      if (v == 0) continue;
      v = std::min({v, at(x - 1, y) + 1, at(x, y - 1) + 1, at(x - 1, y - 1) + diagonal,
                    at(x + 1, y - 1) + diagonal});
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    for (int x = w - 1; x >= 0; --x) {
      double& v = d[size_t(y) * w + x];
      if (v == 0) continue;
      v = std::min({v, at(x + 1, y) + 1, at(x, y + 1) + 1, at(x + 1, y + 1) + diagonal,
                    at(x - 1, y + 1) + diagonal});
    }
  }
  return d;
}

void PaintBevelled(Canvas* canvas, const Mask& mask, const Ramp& ramp, const ToneField& tone,
                   double bevel, double strength) {
  const std::vector<double> d = InsideDistance(mask);
  const int w = mask.width, h = mask.height;
  auto at = [&](int x, int y) {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0 : d[size_t(y) * w + x];
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (!mask.Get(x, y)) continue;
      double t = tone(x, y);
      const double depth = at(x, y);
      if (depth <= bevel) {
        // Rising distance towards the bottom right means the edge faces the top left light.
        const double gx = at(x + 1, y) - at(x - 1, y);
        const double gy = at(x, y + 1) - at(x, y - 1);
        const double facing = std::clamp((gx + gy) / 2.0, -1.0, 1.0);
        t -= strength * facing;
      }
      canvas->Set(x, y, ramp.At(t));
    }
  }
}

// Pixels of the mask are skipped, so the shadow can't spoil a shape already painted.
void PaintShadow(Canvas* canvas, const Mask& mask, int dx, int dy, uint8_t colour) {
  for (int y = 0; y < mask.height; ++y)
    for (int x = 0; x < mask.width; ++x)
      if (mask.Get(x - dx, y - dy) && !mask.Get(x, y)) canvas->Set(x, y, colour);
}

Mask Outline(const Mask& mask) {
  // A separate mask, since marking pixels in the input would make the outline spread as the scan
  // goes on.
  Mask out(mask.width, mask.height);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (mask.Get(x, y)) continue;
      bool near = false;
      for (int oy = -1; oy <= 1 && !near; ++oy)
        for (int ox = -1; ox <= 1 && !near; ++ox) near = mask.Get(x + ox, y + oy);
      out.Set(x, y, near);
    }
  }
  return out;
}

}  // namespace paintart
