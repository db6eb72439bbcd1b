// The captions' font: 5 columns by 7 rows for capitals and digits, with two more rows for
// the descenders of g, j, p, q and y. Drawn for the menu's buttons and plates; a pixel font
// keeps captions sharp at 320x200 where an outline font would smear.
#pragma once
#include <string>

#include "tools/paintart/canvas.h"

namespace paintart {

constexpr int kCaptionAdvance = 6;  // pixels from one character to the next
constexpr int kCaptionHeight = 7;   // capitals; descenders reach two rows further

int CaptionWidth(const std::string& text);

// Top of the capitals at y. Characters without a shape are drawn as spaces.
void DrawCaption(Canvas* canvas, int x, int y, const std::string& text, uint8_t colour);

// The same text as a mask, for shading a caption like any other shape.
Mask CaptionMask(int width, int height, int x, int y, const std::string& text);

}  // namespace paintart
