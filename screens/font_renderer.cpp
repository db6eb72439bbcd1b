/*
 * Draws text into graphics memory one pixel at a time. Glyph bits that are off write nothing, so
 * the picture behind shows through. The row colour comes from two globals that DrawString steps as
 * it goes.
 */
#include "screens/font_renderer.h"

#include "assets/assets.h"
#include "platform/video.h"

namespace screens {

uint8_t CycleColour = 35;
uint8_t CyclePhase = 1;

namespace {
constexpr uint8_t kColumnMasks[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
}

void ResetTextCycle() {
  CycleColour = 35;
  CyclePhase = 1;
}

void PutPixel(int16_t x, int16_t y, uint8_t colour) {
  // The offset wraps at 64K like the segment it addresses; nothing is clipped.
  uint16_t offset =
      static_cast<uint16_t>(320 * static_cast<uint16_t>(y) + static_cast<uint16_t>(x));
  platform::GraphicsMemory()[offset] = colour;
}

void DrawString(int16_t x, int16_t y, std::string_view text) {
  CycleColour = 35;
  if (text.empty()) return;
  for (char c : text) {
    const uint8_t* glyph = assets::kGlyphTable + 6 * static_cast<uint8_t>(c);
    for (int r = 0; r < 6; ++r) {
      for (int k = 0; k < 6; ++k)
        if (glyph[r] & kColumnMasks[k])
          PutPixel(static_cast<int16_t>(x + k), static_cast<int16_t>(y + r), CycleColour);
      // From phase 1 the first glyph's rows take 35, 36, 36, 37, 37, 36; 35 does not come back
      // within the string. Six rows leave the phase where it was.
      if (CyclePhase == 1) ++CycleColour;
      if (++CyclePhase == 3) CyclePhase = 1;
      if (CycleColour == 38) CycleColour = 36;
    }
    x = static_cast<int16_t>(x + 6);
  }
}

}  // namespace screens
