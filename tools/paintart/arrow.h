// The menu arrow, painted from its runs: a right-pointing arrow, light above, grey body,
// dark below, on colour 0.
#pragma once
#include "tools/paintart/canvas.h"

namespace paintart {

constexpr int kArrowWidth = 32;
constexpr int kArrowHeight = 21;

Canvas PaintArrow();

}  // namespace paintart
