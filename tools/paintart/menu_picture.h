// The main menu's picture: the title, numeral, emblem and plates on the left, the ten entry
// buttons on the right, the arrow's strip between them left black.
#pragma once
#include "tools/paintart/canvas.h"

namespace paintart {

Canvas PaintMenuPicture();

}  // namespace paintart
