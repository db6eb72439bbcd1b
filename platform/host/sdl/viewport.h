// Where the VGA picture sits in the window and how it is scaled: always the 4:3 shape of a
// VGA monitor, letterboxed, sharp (nearest to a whole multiple first, then linear).
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render.h"

namespace host::sdl {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

// Both video modes put 400 scan lines on the monitor: with `wholeLines` the picture is the
// largest whole multiple of 400 lines that fits (each line the same height), otherwise it
// fills the window. Either way 4:3, centred on black.
Rect FitPicture(int outWidth, int outHeight, bool wholeLines);

// The largest scale up to `scale` whose window (scale x 400 lines, 4:3) fits a desktop of
// `usableWidth` x `usableHeight`; at least 1. A desktop of unknown size (0) takes `scale`.
int FittingScale(int scale, int usableWidth, int usableHeight);

// The whole factor of the nearest-neighbour step of sharp scaling: the smallest that reaches
// the target, so that the linear step only ever shrinks, by less than half, and blends no
// more than one output pixel at each edge. 1 when the target is smaller than the source.
int PrescaleFactor(int source, int target);

// A point of the window (output pixels) in the mouse driver's units: x 0-639 in steps of two
// (one per pixel of the 320-wide screen), y 0-199. False when the point is off the picture;
// the units are clamped to its edge then.
bool WindowToDriver(const Rect& picture, int px, int py, int& x, int& y);

// One axis of sharp-bilinear scaling: for each output pixel the two source pixels to blend
// and the weight of the second (0-256).
struct AxisTap {
  int first;
  int second;
  int weight;
};
void MapAxis(int source, int target, std::vector<AxisTap>& taps);

// Scales the output rectangle [x0, x1) x [y0, y1) of a picture whose taps are `columns` and
// `rows` into `out` (32-bit 0xRRGGBB pixels, `pitch` bytes a row, at the picture's origin).
void ScaleRegion(const platform::Frame& in, const std::vector<AxisTap>& columns,
                 const std::vector<AxisTap>& rows, int x0, int x1, int y0, int y1, uint32_t* out,
                 int pitch);

// The output span [first, last) whose taps read source pixels in [from, to).
void OutputSpan(const std::vector<AxisTap>& taps, int from, int to, int& first, int& last);

// Sharp-bilinear scaling of a whole frame, for screenshots: what the window shows at that size.
void SharpScale(const platform::Frame& in, int width, int height, platform::Frame& out);

}  // namespace host::sdl
