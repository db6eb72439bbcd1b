// Shapes as polygons filled at pixel centres (so edges stay crisp in an indexed picture),
// and the shading that makes them look cast or chiselled: a bevel lit from the top left
// over a tone field, and drop shadows.
#pragma once
#include <vector>

#include "tools/paintart/canvas.h"

namespace paintart {

struct Point {
  double x = 0;
  double y = 0;
};
using Contour = std::vector<Point>;

// Fills contours with the even-odd rule, so a contour inside another cuts a hole.
Mask FillContours(int width, int height, const std::vector<Contour>& contours);

// Points along an ellipse from angle a0 to a1 (degrees, 0 to the right, 90 downwards).
void AppendArc(Contour* contour, double cx, double cy, double rx, double ry, double a0, double a1,
               int steps);
Contour Ellipse(double cx, double cy, double rx, double ry);
Contour Rectangle(double x0, double y0, double x1, double y1);  // covers x0..x1, y0..y1

// Distance in pixels from each pixel of the mask to the nearest pixel outside (1 at edges).
std::vector<double> InsideDistance(const Mask& mask);

// Paints every pixel of the mask along the ramp: the tone field, lightened on edges that
// face the top left and darkened on those that face the bottom right, across bevel pixels.
void PaintBevelled(Canvas* canvas, const Mask& mask, const Ramp& ramp, const ToneField& tone,
                   double bevel, double strength);

// Paints colour where the mask, moved by (dx, dy), covers a pixel the mask itself does not.
void PaintShadow(Canvas* canvas, const Mask& mask, int dx, int dy, uint8_t colour);

// The pixels just outside the mask (eight neighbours), for outlines.
Mask Outline(const Mask& mask);

}  // namespace paintart
