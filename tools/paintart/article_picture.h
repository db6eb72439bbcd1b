// The article pages' backdrop: a steel frame with the title band, a divider, a gauge with its
// percent sign, and a wind rose at the bottom right. Shown with the colours of picture.pal.
#pragma once
#include "tools/paintart/canvas.h"

namespace paintart {

Canvas PaintArticlePicture();

}  // namespace paintart
