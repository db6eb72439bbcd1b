// Video BIOS and VGA: modes 03h and 13h, text and graphics memory, the colour registers.
#pragma once
#if !ZEPHYR_LINKS_ZVIDEO
#error "platform/video.h is zvideo's: link zvideo to include it"
#endif
#include <cstdint>

#include "platform/machine.h"  // the mode numbers and screen sizes

namespace platform {

// INT 10h AH=00h. Mode 03h: 80x25 colour text, screen blank in attribute 07h, cursor at the
// top-left. Mode 13h: 320x200x256, screen cleared to colour 0. Both load the adapter's default
// colour registers.
void SetVideoMode(uint8_t mode);
uint8_t CurrentVideoMode();

uint8_t* TextMemory();      // segment B800h: 4,000 bytes, character then attribute
uint8_t* GraphicsMemory();  // segment A000h: 65,536 bytes, the first 64,000 visible

// INT 10h AX=1012h / 1017h: a block of colour registers, 3 bytes (6-bit R, G, B) each.
void SetDacBlock(int first, int count, const uint8_t* rgb);
void GetDacBlock(int first, int count, uint8_t* rgb);
// Port I/O on the DAC: 3C8h sets the write index, 3C9h takes R, G, B in turn (low 6 bits).
void PortOut(uint16_t port, uint8_t value);

// BIOS teletype (INT 10h AH=0Eh) at the hardware cursor: CR, LF, BS and BEL are controls;
// text mode writes only the character (the attribute stays), mode 13h draws the 8x8 glyph in
// `colour` on colour 0, 40 cells a row. Scrolls at the bottom.
void BiosTeletype(uint8_t ch, uint8_t colour);
// BIOS write of a character with attribute at the cursor (INT 10h AH=09h): text mode sets
// character and attribute, mode 13h draws the glyph in colour `attribute`. Does not move.
void BiosWriteCharAttr(uint8_t ch, uint8_t attribute);
// BIOS scroll of a window up by `lines` (0 clears it), filling with `attribute`.
// Rows and columns 0-based and inclusive (character cells). In mode 13h the cells are 8x8
// pixels and the fill colour is the attribute byte itself.
void BiosScrollUp(int lines, uint8_t attribute, int top, int left, int bottom, int right);
void BiosScrollDown(int lines, uint8_t attribute, int top, int left, int bottom, int right);
void BiosSetCursor(int column, int row);  // 0-based
int BiosCursorColumn();
int BiosCursorRow();
int ScreenColumns();  // 80 in text mode, 40 in mode 13h

}  // namespace platform
