#include "platform/render.h"

#include "platform/machine.h"

namespace platform {
namespace {

// The 16 text colours as the attribute controller and the DAC give them in mode 03h.
constexpr uint32_t kTextColours[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
    0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
    0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

// The VGA blinks characters every 16 vertical retraces at 70 Hz (a 32-frame period) and the
// cursor every 8 (a 16-frame period).
bool BlinkOn(uint64_t ms) { return (ms * 70 / 1000) % 32 < 16; }
bool CursorOn(uint64_t ms) { return (ms * 70 / 1000) % 16 < 8; }

// The mouse driver's arrow pointer: 1 outline, 2 fill.
constexpr const char* kPointer[16] = {
    "1...........", "11..........", "121.........", "1221........", "12221.......",
    "122221......", "1222221.....", "12222221....", "122222221...", "1222222221..",
    "122221111...", "1221221.....", "121.1221....", "11..1221....", "1....1221...",
    ".....111...."};

void RenderText(Frame& f, uint64_t ms) {
  const Machine& m = TheMachine();
  f.width = 720;
  f.height = 400;
  f.pixels.assign(720 * 400, 0xFF000000);
  const uint8_t* font = VgaFont8x16();
  bool blinkOn = BlinkOn(ms);
  for (int row = 0; row < kTextRows; ++row) {
    for (int col = 0; col < kTextColumns; ++col) {
      uint8_t ch = m.textMemory[(row * kTextColumns + col) * 2];
      uint8_t attr = m.textMemory[(row * kTextColumns + col) * 2 + 1];
      uint32_t fg = kTextColours[attr & 15];
      uint32_t bg = kTextColours[(attr >> 4) & 7];
      if ((attr & 0x80) && !blinkOn) fg = bg;
      bool lineGraphic = ch >= 0xC0 && ch <= 0xDF;
      for (int y = 0; y < 16; ++y) {
        uint8_t bits = font[ch * 16 + y];
        uint32_t* out = &f.pixels[(row * 16 + y) * 720 + col * 9];
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
        out[8] = (lineGraphic && (bits & 1)) ? fg : bg;
      }
    }
  }
  if (m.cursorVisible && CursorOn(ms) && m.cursorRow < kTextRows && m.cursorColumn < kTextColumns) {
    uint8_t attr = m.textMemory[(m.cursorRow * kTextColumns + m.cursorColumn) * 2 + 1];
    uint32_t fg = kTextColours[attr & 15];
    for (int y = 13; y <= 14; ++y)
      for (int x = 0; x < 8; ++x) f.pixels[(m.cursorRow * 16 + y) * 720 + m.cursorColumn * 9 + x] = fg;
  }
}

uint32_t DacColour(const uint8_t* dac, uint8_t reg) {
  auto expand = [](uint8_t v) -> uint32_t { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return 0xFF000000 | (expand(dac[reg * 3]) << 16) | (expand(dac[reg * 3 + 1]) << 8) |
         expand(dac[reg * 3 + 2]);
}

void RenderGraphics(Frame& f, bool drawMouse) {
  const Machine& m = TheMachine();
  f.width = kGraphicsWidth;
  f.height = kGraphicsHeight;
  f.pixels.resize(kGraphicsBytes);
  uint32_t lut[256];
  for (int i = 0; i < 256; ++i) lut[i] = DacColour(m.dac, static_cast<uint8_t>(i));
  for (int i = 0; i < kGraphicsBytes; ++i) f.pixels[i] = lut[m.graphicsMemory[i]];
  if (drawMouse && m.mousePointerShown) {
    int px = m.mouseX / 2, py = m.mouseY;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; kPointer[y][x]; ++x) {
        char c = kPointer[y][x];
        if (c == '.' || px + x >= kGraphicsWidth || py + y >= kGraphicsHeight) continue;
        f.pixels[(py + y) * kGraphicsWidth + px + x] = c == '1' ? 0xFF000000 : 0xFFFFFFFF;
      }
  }
}

}  // namespace

void RenderFrame(Frame& frame, uint64_t ms, bool drawMousePointer) {
  if (TheMachine().videoMode == kModeGraphics) {
    RenderGraphics(frame, drawMousePointer);
  } else {
    RenderText(frame, ms);
  }
}

}  // namespace platform
