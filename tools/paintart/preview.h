// A look at an article page as the reader shows it: the backdrop with lines of text in the
// 6x6 font, coloured row by row through registers 35-37 as the renderer does.
#pragma once
#include <string>

#include "tools/paintart/canvas.h"

namespace paintart {

bool WritePagePreview(const std::string& glyphSheet, Canvas* page, std::string* error);

}  // namespace paintart
