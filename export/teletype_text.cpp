/*
 * Recovers text from pixels: each 8x8 cell of the machine's graphics memory is packed into eight
 * row bytes, which are compared with the font's glyphs.
 */
#include "export/teletype_text.h"

#include <cstdint>

#include "platform/machine.h"
#include "platform/render.h"

namespace exporter {
namespace {

char CellCharacter(const uint8_t* screen, int column, int row) {
  uint8_t bits[8] = {};
  int colour = -1;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      uint8_t p = screen[(row * 8 + y) * platform::kGraphicsWidth + column * 8 + x];
      if (p == 0) continue;
      if (colour >= 0 && p != colour) return ' ';
      colour = p;
      // The leftmost pixel is the top bit, as in the font: x = 0 sets 0x80, x = 7 sets 0x01.
      bits[y] |= static_cast<uint8_t>(0x80 >> x);
    }
  }
  if (colour < 0) return ' ';
  const uint8_t* font = platform::VgaFont8x8();
  // The search starts after the blank, since an empty cell has already returned.
  for (int ch = 0x21; ch < 0x7F; ++ch) {
    bool same = true;
    for (int y = 0; y < 8 && same; ++y) same = font[ch * 8 + y] == bits[y];
    if (same) return static_cast<char>(ch);
  }
  return ' ';
}

}  // namespace

std::string TeletypeText() {
  const uint8_t* screen = platform::TheMachine().graphicsMemory;
  std::string text;
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 40; ++column) text += CellCharacter(screen, column, row);
    text += '\n';
  }
  return text;
}

}  // namespace exporter
