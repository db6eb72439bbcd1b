// The menu's emblem: a medallion bearing the magazine's initial, carried on silver wings
// (the zephyr is a wind, and winds in the old pictures fly).
#pragma once
#include "tools/paintart/canvas.h"

namespace paintart {

// Centred on (cx, cy); spans 44 rows and about 118 columns.
void PaintWingedEmblem(Canvas* canvas, double cx, double cy);

}  // namespace paintart
