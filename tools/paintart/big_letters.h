// The large letters of the magazine's title and the issue numeral, drawn as outlines on a
// box 10 units wide and 12 high so that one design serves every size it is painted at.
#pragma once
#include <string>

#include "tools/paintart/shapes.h"

namespace paintart {

// The mask of text set from (x, y), capitals `height` pixels tall, `gap` pixels apart.
// Knows the letters of the title and the digit 4; widen stretches them sideways.
Mask BigText(int width, int height, const std::string& text, double x, double y, double capHeight,
             double gap, double widen = 1);

// The width in pixels of the text at that size.
double BigTextWidth(const std::string& text, double capHeight, double gap, double widen = 1);

}  // namespace paintart
