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

// The largest whole factor for the nearest-neighbour step of sharp scaling (at least 1).
int PrescaleFactor(int source, int target);

// A point of the window (output pixels) in the mouse driver's units: x 0-639 in steps of two
// (one per pixel of the 320-wide screen), y 0-199. False when the point is off the picture;
// the units are clamped to its edge then.
bool WindowToDriver(const Rect& picture, int px, int py, int& x, int& y);

// Sharp-bilinear scaling on the CPU, for screenshots: what the window shows at that size.
void SharpScale(const platform::Frame& in, int width, int height, platform::Frame& out);

}  // namespace host::sdl
