// The graphics screen (320x200, 256 colours), the built-in pictures and the palettes.
#pragma once
#include <cstdint>

namespace screens {

// The menu arrow's direction (1 right, 2 left); the graphics screen's entry resets it.
extern uint16_t ArrowDirection;

void SetDacPalette(const uint8_t* palette);  // all 256 registers
void GetPalette64(uint8_t* buffer);          // registers 0-63, 192 bytes
// Fades registers 0-63 from `colours` to black (outward) or from black to them, in 26 steps
// of 20 ms.
void FadePalette64(const uint8_t* colours, bool outward);
void EnterGraphicsScreen();
void ShowPicture(const uint8_t* picture);
// Loads "picture.pal" into the colour registers and shows the article picture; a missing
// or short file ends the program with the run-time's error.
void ShowArticleBackdrop();
void RedrawArticleBackdrop();

}  // namespace screens
