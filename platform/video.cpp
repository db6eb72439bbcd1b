/*
 * Carries out the program's screen calls on the shared Machine: mode sets, palette access by block
 * or by port, and BIOS-style cursor, scroll and character output. Nothing here draws to a window;
 * the renderer finds the changes by comparing memory. Most drawing calls branch on the video mode,
 * treating graphics as 40 by 25 cells of 8 by 8 pixels. Teletype output scrolls through
 * BiosScrollUp, which is built on MoveCellRow and FillCells.
 */
#include "platform/video.h"

#include <algorithm>
#include <cstring>

#include "platform/machine.h"
#include "platform/render.h"

namespace platform {
namespace {

void DrawGlyph8x8(int column, int row, uint8_t ch, uint8_t colour) {
  Machine& m = TheMachine();
  const uint8_t* glyph = VgaFont8x8() + ch * 8;
  for (int y = 0; y < 8; ++y) {
    int py = row * 8 + y;
    if (py >= kGraphicsHeight) break;
    for (int x = 0; x < 8; ++x) {
      int px = column * 8 + x;
      if (px >= kGraphicsWidth) break;
      // Clear bits write colour 0, so a glyph replaces what was in its cell.
      m.graphicsMemory[py * kGraphicsWidth + px] = (glyph[y] & (0x80 >> x)) ? colour : 0;
    }
  }
}

// Bottom and right are inclusive. The text branch does no clipping, so callers clamp the window
// first.
void FillCells(int top, int left, int bottom, int right, uint8_t attribute) {
  Machine& m = TheMachine();
  if (m.videoMode == kModeGraphics) {
    for (int y = top * 8; y < (bottom + 1) * 8 && y < kGraphicsHeight; ++y)
      for (int x = left * 8; x < (right + 1) * 8 && x < kGraphicsWidth; ++x)
        m.graphicsMemory[y * kGraphicsWidth + x] = attribute;
    return;
  }
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c) {
      m.textMemory[(r * kTextColumns + c) * 2] = 0x20;
      m.textMemory[(r * kTextColumns + c) * 2 + 1] = attribute;
    }
}

void MoveCellRow(int from, int to, int left, int right) {
  Machine& m = TheMachine();
  if (m.videoMode == kModeGraphics) {
    int x0 = left * 8, x1 = std::min((right + 1) * 8, kGraphicsWidth);
    for (int y = 0; y < 8; ++y) {
      int fy = from * 8 + y, ty = to * 8 + y;
      if (fy >= kGraphicsHeight || ty >= kGraphicsHeight) continue;
      // x0 and x1 are pixel columns, and one cell row takes eight such copies.
      std::memmove(m.graphicsMemory + ty * kGraphicsWidth + x0,
                   m.graphicsMemory + fy * kGraphicsWidth + x0, x1 - x0);
    }
    return;
  }
  std::memmove(m.textMemory + (to * kTextColumns + left) * 2,
               m.textMemory + (from * kTextColumns + left) * 2, (right - left + 1) * 2);
}

void ClampWindow(int& top, int& left, int& bottom, int& right) {
  int cols = ScreenColumns();
  top = std::clamp(top, 0, kTextRows - 1);
  bottom = std::clamp(bottom, 0, kTextRows - 1);
  left = std::clamp(left, 0, cols - 1);
  right = std::clamp(right, 0, cols - 1);
}

}  // namespace

void SetVideoMode(uint8_t mode) {
  Machine& m = TheMachine();
  m.videoMode = mode;
  // A mode set discards any palette the program had loaded.
  std::memcpy(m.dac, DefaultDac(), 768);
  if (mode == kModeGraphics) {
    std::memset(m.graphicsMemory, 0, sizeof m.graphicsMemory);
  } else {
    // Every mode other than 13h ends up as text mode 03h.
    m.videoMode = kModeText;
    for (int i = 0; i < kTextBytes; i += 2) {
      m.textMemory[i] = 0x20;
      m.textMemory[i + 1] = 0x07;
    }
  }
  m.cursorColumn = 0;
  m.cursorRow = 0;
}

uint8_t CurrentVideoMode() {
  return TheMachine().videoMode;
}
uint8_t* TextMemory() {
  return TheMachine().textMemory;
}
uint8_t* GraphicsMemory() {
  return TheMachine().graphicsMemory;
}
int ScreenColumns() {
  return TheMachine().videoMode == kModeGraphics ? 40 : kTextColumns;
}

void SetDacBlock(int first, int count, const uint8_t* rgb) {
  Machine& m = TheMachine();
  // Entries past register 255 are dropped. The mask keeps components to 6 bits, as the renderer's
  // expansion expects.
  for (int i = 0; i < count && first + i < 256; ++i)
    for (int c = 0; c < 3; ++c) m.dac[(first + i) * 3 + c] = rgb[i * 3 + c] & 0x3F;
}

void GetDacBlock(int first, int count, uint8_t* rgb) {
  const Machine& m = TheMachine();
  for (int i = 0; i < count && first + i < 256; ++i)
    for (int c = 0; c < 3; ++c) rgb[i * 3 + c] = m.dac[(first + i) * 3 + c];
}

void PortOut(uint16_t port, uint8_t value) {
  Machine& m = TheMachine();
  if (port == 0x3C8) {
    m.dacWriteIndex = value;
    m.dacWriteComponent = 0;
  } else if (port == 0x3C9) {
    // Writing 5 to 3C8h and then three bytes to 3C9h fills dac[15] to dac[17] and leaves the index
    // at 6, so consecutive registers need no new index.
    m.dac[m.dacWriteIndex * 3 + m.dacWriteComponent] = value & 0x3F;
    if (++m.dacWriteComponent == 3) {
      m.dacWriteComponent = 0;
      ++m.dacWriteIndex;  // wraps at 256 like the hardware's index register
    }
  }
}

void BiosSetCursor(int column, int row) {
  Machine& m = TheMachine();
  m.cursorColumn = column;
  m.cursorRow = row;
}
int BiosCursorColumn() {
  return TheMachine().cursorColumn;
}
int BiosCursorRow() {
  return TheMachine().cursorRow;
}

void BiosScrollUp(int lines, uint8_t attribute, int top, int left, int bottom, int right) {
  ClampWindow(top, left, bottom, right);
  int height = bottom - top + 1;
  // A count of 0 clears the window, as does one that would move every row out.
  if (lines <= 0 || lines >= height) {
    FillCells(top, left, bottom, right, attribute);
  } else {
    // Goes from the top down so that each row is read before it is overwritten. With 1 line in a
    // full window, rows 1 to 24 move to 0 to 23 and row 24 is filled.
    for (int r = top; r + lines <= bottom; ++r) MoveCellRow(r + lines, r, left, right);
    FillCells(bottom - lines + 1, left, bottom, right, attribute);
  }
}

void BiosScrollDown(int lines, uint8_t attribute, int top, int left, int bottom, int right) {
  ClampWindow(top, left, bottom, right);
  int height = bottom - top + 1;
  if (lines <= 0 || lines >= height) {
    FillCells(top, left, bottom, right, attribute);
  } else {
    // Goes from the bottom up, for the same reason in the other direction.
    for (int r = bottom; r - lines >= top; --r) MoveCellRow(r - lines, r, left, right);
    FillCells(top, left, top + lines - 1, right, attribute);
  }
}

void BiosWriteCharAttr(uint8_t ch, uint8_t attribute) {
  Machine& m = TheMachine();
  if (m.videoMode == kModeGraphics) {
    // The 256-colour BIOS draws the whole cell: the glyph in the attribute's colour on 0.
    DrawGlyph8x8(m.cursorColumn, m.cursorRow, ch, attribute);
  } else {
    // Two bytes per cell: column 3, row 2 is at (160 + 3) * 2 = 326. The cursor does not advance.
    int at = (m.cursorRow * kTextColumns + m.cursorColumn) * 2;
    m.textMemory[at] = ch;
    m.textMemory[at + 1] = attribute;
  }
}

void BiosTeletype(uint8_t ch, uint8_t colour) {
  Machine& m = TheMachine();
  int cols = ScreenColumns();
  switch (ch) {
    case 7:
      return;
    case 8:
      // Moves back without erasing, and stops at the left edge.
      if (m.cursorColumn > 0) --m.cursorColumn;
      return;
    case 10:
      // Keeps the column; returning to the left edge takes a separate 13.
      ++m.cursorRow;
      break;
    case 13:
      m.cursorColumn = 0;
      return;
    default:
      if (m.videoMode == kModeGraphics) {
        DrawGlyph8x8(m.cursorColumn, m.cursorRow, ch, colour);
      } else {
        // The cell keeps its attribute, so colour has no effect in text mode.
        m.textMemory[(m.cursorRow * kTextColumns + m.cursorColumn) * 2] = ch;
      }
      // Wraps as soon as the last column is written, so a character in the bottom right cell
      // scrolls the screen at once.
      if (++m.cursorColumn >= cols) {
        m.cursorColumn = 0;
        ++m.cursorRow;
      }
      break;
  }
  if (m.cursorRow >= kTextRows) {
    // Has to come before the fill is read, as row 25 lies beyond the text memory.
    m.cursorRow = kTextRows - 1;
    // The teletype fills the new row with the attribute found at the cursor.
    uint8_t fill = m.videoMode == kModeGraphics
                       ? 0
                       : m.textMemory[(m.cursorRow * kTextColumns + m.cursorColumn) * 2 + 1];
    BiosScrollUp(1, fill, 0, 0, kTextRows - 1, cols - 1);
  }
}

}  // namespace platform
