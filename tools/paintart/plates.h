// The menu's two plates: raised gold frames round a sunk panel, with lettering.
#pragma once
#include <string>
#include <vector>

#include "tools/paintart/canvas.h"

namespace paintart {

void PaintTitlePlate(Canvas* canvas, int top, int bottom, const std::vector<std::string>& lines);
void PaintIssuePlate(Canvas* canvas, int top, int bottom, const std::string& text);

}  // namespace paintart
