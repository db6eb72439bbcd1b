/*
 * Turns the shared Machine into pixels, either as a whole frame or as the box that changed.
 * ChangedBox compares the machine with a RenderCache and returns a bounding box;
 * RenderFrameChanges redraws that box and then brings the cache up to date. The frame and its
 * cache therefore belong together: a partial redraw relies on the frame still holding the picture
 * that the cache describes. Text and graphics modes have separate paths, and the clock matters
 * only to text.
 */
#include "platform/render.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/machine.h"

namespace platform {
namespace {

// The 16 text colours as the attribute controller and the DAC give them in mode 03h.
constexpr uint32_t kTextColours[16] = {
    0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA, 0xFFAA5500, 0xFFAAAAAA,
    0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF, 0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};

// The VGA blinks characters every 16 vertical retraces at 70 Hz (a 32-frame period) and the
// cursor every 8 (a 16-frame period).
bool BlinkOn(uint64_t ms) {
  // ms * 70 / 1000 counts whole retraces. At 228 ms the count is 15 and characters show; at 229 ms
  // it is 16 and they are hidden.
  return (ms * 70 / 1000) % 32 < 16;
}
bool CursorOn(uint64_t ms) {
  return (ms * 70 / 1000) % 16 < 8;
}

}  // namespace

uint64_t NextTextPhaseMs(uint64_t ms) {
  uint64_t phase = ms * 70 / 1000 / 8 + 1;
  // Adding 69 rounds the division up, so the result is already inside the new phase. From 0 ms the
  // next phase starts at retrace 8: 8069 / 70 gives 115, and 115 ms is the first to count 8
  // retraces.
  return (phase * 8 * 1000 + 69) / 70;
}

namespace {

// The mouse driver's arrow pointer: 1 outline, 2 fill.
constexpr const char* kPointer[16] = {
    "1...........", "11..........", "121.........", "1221........", "12221.......", "122221......",
    "1222221.....", "12222221....", "122222221...", "1222222221..", "122221111...", "1221221.....",
    "121.1221....", "11..1221....", "1....1221...", ".....111...."};

// The cells of columns [c0, c1) and rows [r0, r1), and the cursor when it is among them.
void RenderTextCells(Frame& f, uint64_t ms, int c0, int c1, int r0, int r1) {
  const Machine& m = TheMachine();
  const uint8_t* font = VgaFont8x16();
  bool blinkOn = BlinkOn(ms);
  for (int row = r0; row < r1; ++row) {
    for (int col = c0; col < c1; ++col) {
      uint8_t ch = m.textMemory[(row * kTextColumns + col) * 2];
      uint8_t attr = m.textMemory[(row * kTextColumns + col) * 2 + 1];
      uint32_t fg = kTextColours[attr & 15];
      // Bits 4 to 6 are the background and bit 7 is blink, so only 8 backgrounds exist. Attribute
      // 9Eh is colour 14 on colour 1, blinking.
      uint32_t bg = kTextColours[(attr >> 4) & 7];
      if ((attr & 0x80) && !blinkOn) fg = bg;
      bool lineGraphic = ch >= 0xC0 && ch <= 0xDF;
      for (int y = 0; y < 16; ++y) {
        uint8_t bits = font[ch * 16 + y];
        uint32_t* out = &f.pixels[(row * 16 + y) * 720 + col * 9];
        for (int x = 0; x < 8; ++x) out[x] = (bits & (0x80 >> x)) ? fg : bg;
        // Repeating the eighth dot lets horizontal line graphics join across cells; other
        // characters get a background gap.
        out[8] = (lineGraphic && (bits & 1)) ? fg : bg;
      }
    }
  }
  // Drawn after the cells so that it lies over the glyph. The range tests also keep a cursor that
  // is off the screen from indexing outside the text memory and the frame.
  if (m.cursorVisible && CursorOn(ms) && m.cursorRow >= r0 && m.cursorRow < r1 &&
      m.cursorColumn >= c0 && m.cursorColumn < c1) {
    uint8_t attr = m.textMemory[(m.cursorRow * kTextColumns + m.cursorColumn) * 2 + 1];
    uint32_t fg = kTextColours[attr & 15];
    for (int y = 13; y <= 14; ++y)
      for (int x = 0; x < 8; ++x)
        f.pixels[(m.cursorRow * 16 + y) * 720 + m.cursorColumn * 9 + x] = fg;
  }
}

void RenderText(Frame& f, uint64_t ms) {
  f.width = 720;
  f.height = 400;
  f.pixels.resize(720 * 400);
  RenderTextCells(f, ms, 0, kTextColumns, 0, kTextRows);
}

uint32_t DacColour(const uint8_t* dac, uint8_t reg) {
  // Copies the top two bits into the bottom, so that the 6-bit range fills the 8-bit one: 63
  // becomes 255, 42 becomes 170 and 0 stays 0.
  auto expand = [](uint8_t v) -> uint32_t { return static_cast<uint32_t>((v << 2) | (v >> 4)); };
  return 0xFF000000 | (expand(dac[reg * 3]) << 16) | (expand(dac[reg * 3 + 1]) << 8) |
         expand(dac[reg * 3 + 2]);
}

constexpr int kPointerRows = 16;
constexpr int kPointerColumns = 12;

void DrawPointer(Frame& f, int px, int py) {
  for (int y = 0; y < kPointerRows; ++y)
    for (int x = 0; kPointer[y][x]; ++x) {
      char c = kPointer[y][x];
      // Clips at the right and bottom only; the position must not be negative, which
      // SetMousePosition ensures.
      if (c == '.' || px + x >= kGraphicsWidth || py + y >= kGraphicsHeight) continue;
      f.pixels[(py + y) * kGraphicsWidth + px + x] = c == '1' ? 0xFF000000 : 0xFFFFFFFF;
    }
}

// Rows come before columns in these parameters, the reverse of Box and Grow.
void RenderGraphicsRows(Frame& f, const uint32_t* lut, int y0, int y1, int x0, int x1) {
  const Machine& m = TheMachine();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      f.pixels[y * kGraphicsWidth + x] = lut[m.graphicsMemory[y * kGraphicsWidth + x]];
}

// Converts each register once per redraw instead of once per pixel.
void Lut(const uint8_t* dac, uint32_t* lut) {
  for (int i = 0; i < 256; ++i) lut[i] = DacColour(dac, static_cast<uint8_t>(i));
}

void RenderGraphics(Frame& f, bool drawMouse) {
  const Machine& m = TheMachine();
  f.width = kGraphicsWidth;
  f.height = kGraphicsHeight;
  f.pixels.resize(kGraphicsBytes);
  uint32_t lut[256];
  Lut(m.dac, lut);
  RenderGraphicsRows(f, lut, 0, kGraphicsHeight, 0, kGraphicsWidth);
  // The driver counts 640 units across 320 pixels, so x is halved and y is not.
  if (drawMouse && m.mousePointerShown) DrawPointer(f, m.mouseX / 2, m.mouseY);
}

void Grow(int& x0, int& x1, int& y0, int& y1, int bx0, int bx1, int by0, int by1) {
  x0 = std::min(x0, bx0);
  x1 = std::max(x1, bx1);
  y0 = std::min(y0, by0);
  y1 = std::max(y1, by1);
}

}  // namespace

std::optional<Box> ChangedBox(const RenderCache& cache, uint64_t ms) {
  const Machine& m = TheMachine();
  bool graphics = m.videoMode == kModeGraphics;
  // The DAC is compared in graphics mode only, because text is drawn from the fixed kTextColours.
  // One changed register can affect pixels anywhere, hence the full box.
  if (!cache.valid || cache.mode != m.videoMode ||
      (graphics && std::memcmp(cache.dac, m.dac, 768) != 0)) {
    if (graphics) return Box{0, kGraphicsWidth, 0, kGraphicsHeight};
    return Box{0, kTextColumns * 9, 0, kTextRows * 16};
  }
  int x0, x1, y0, y1;
  if (graphics) {
    int px = m.mouseX / 2, py = m.mouseY;
    // An inside-out box stands for "nothing yet": the first Grow replaces all four edges, and x0
    // >= x1 at the end means that nothing changed.
    x0 = kGraphicsWidth, x1 = 0, y0 = kGraphicsHeight, y1 = 0;
    for (int y = 0; y < kGraphicsHeight; ++y) {
      const uint8_t* now = m.graphicsMemory + y * kGraphicsWidth;
      const uint8_t* before = cache.graphics + y * kGraphicsWidth;
      if (std::memcmp(now, before, kGraphicsWidth) == 0) continue;
      // Neither scan needs a bounds check, since memcmp has found a differing byte in this row. If
      // only columns 10 and 12 differ, the span is [10, 13).
      int left = 0, right = kGraphicsWidth;
      while (now[left] == before[left]) ++left;
      while (now[right - 1] == before[right - 1]) --right;
      Grow(x0, x1, y0, y1, left, right, y, y + 1);
    }
    bool pointerMoved = cache.pointerShown != m.mousePointerShown ||
                        (m.mousePointerShown && (cache.pointerX != px || cache.pointerY != py));
    // The old pointer's area has to be repainted from graphics memory to erase it there.
    if (pointerMoved && cache.pointerShown)
      Grow(x0, x1, y0, y1, cache.pointerX,
           std::min(cache.pointerX + kPointerColumns, kGraphicsWidth), cache.pointerY,
           std::min(cache.pointerY + kPointerRows, kGraphicsHeight));
    if (pointerMoved && m.mousePointerShown)
      Grow(x0, x1, y0, y1, px, std::min(px + kPointerColumns, kGraphicsWidth), py,
           std::min(py + kPointerRows, kGraphicsHeight));
    if (x0 >= x1) return std::nullopt;
    // Whatever is redrawn under the pointer needs the pointer again.
    if (m.mousePointerShown && px < x1 && px + kPointerColumns > x0 && py < y1 &&
        py + kPointerRows > y0)
      Grow(x0, x1, y0, y1, px, std::min(px + kPointerColumns, kGraphicsWidth), py,
           std::min(py + kPointerRows, kGraphicsHeight));
    return Box{x0, x1, y0, y1};
  }
  // The cells that differ, the blinking ones when the phase turned, and the cursor's old and
  // new cells when it moved or blinked.
  bool blinkOn = BlinkOn(ms), cursorOn = m.cursorVisible && CursorOn(ms);
  int c0 = kTextColumns, c1 = 0, r0 = kTextRows, r1 = 0;
  // Only the on or off state is compared, so a call made a whole blink period later finds nothing
  // to redraw.
  bool phaseTurned = cache.blinkOn != blinkOn;
  for (int i = 0; i < kTextColumns * kTextRows; ++i) {
    bool differs = cache.text[i * 2] != m.textMemory[i * 2] ||
                   cache.text[i * 2 + 1] != m.textMemory[i * 2 + 1] ||
                   (phaseTurned && (m.textMemory[i * 2 + 1] & 0x80));
    if (differs)
      Grow(c0, c1, r0, r1, i % kTextColumns, i % kTextColumns + 1, i / kTextColumns,
           i / kTextColumns + 1);
  }
  bool cursorChanged = cache.cursorOn != cursorOn || cache.cursorColumn != m.cursorColumn ||
                       cache.cursorRow != m.cursorRow;
  auto addCell = [&](int column, int row) {
    // A new cache has its cursor at -1, and the machine's cursor may also lie off the screen;
    // neither has a cell to redraw.
    if (column >= 0 && column < kTextColumns && row >= 0 && row < kTextRows)
      Grow(c0, c1, r0, r1, column, column + 1, row, row + 1);
  };
  if (cursorChanged) {
    addCell(cache.cursorColumn, cache.cursorRow);
    addCell(m.cursorColumn, m.cursorRow);
  }
  if (c0 >= c1) return std::nullopt;
  // Scales cells to 9 by 16 pixels: a lone cell at column 2, row 1 gives x 18 to 27 and y 16 to
  // 32.
  return Box{c0 * 9, c1 * 9, r0 * 16, r1 * 16};
}

std::optional<Box> RenderFrameChanges(Frame& frame, RenderCache& cache, uint64_t ms) {
  std::optional<Box> box = ChangedBox(cache, ms);
  if (!box) return std::nullopt;
  const Machine& m = TheMachine();
  bool graphics = m.videoMode == kModeGraphics;
  // Must remain the same test as in ChangedBox. A full redraw also sizes the frame, which the
  // partial paths do not.
  bool full = !cache.valid || cache.mode != m.videoMode ||
              (graphics && std::memcmp(cache.dac, m.dac, 768) != 0);
  if (graphics) {
    int px = m.mouseX / 2, py = m.mouseY;
    if (full) {
      RenderGraphics(frame, true);
    } else {
      uint32_t lut[256];
      Lut(m.dac, lut);
      RenderGraphicsRows(frame, lut, box->y0, box->y1, box->x0, box->x1);
      // Drawn even when the box misses it: the pointer has not moved then, so the same pixels are
      // written again.
      if (m.mousePointerShown) DrawPointer(frame, px, py);
    }
    // Outside the box the memory is as the cache has it already.
    size_t from = full ? 0 : static_cast<size_t>(box->y0) * kGraphicsWidth;
    size_t to = full ? kGraphicsBytes : static_cast<size_t>(box->y1) * kGraphicsWidth;
    std::memcpy(cache.graphics + from, m.graphicsMemory + from, to - from);
    std::memcpy(cache.dac, m.dac, 768);
    cache.pointerShown = m.mousePointerShown;
    cache.pointerX = px;
    cache.pointerY = py;
  } else {
    if (full)
      RenderText(frame, ms);
    else
      RenderTextCells(frame, ms, box->x0 / 9, box->x1 / 9, box->y0 / 16, box->y1 / 16);
    std::memcpy(cache.text, m.textMemory, kTextBytes);
    // Uses the same ms as ChangedBox and the drawing, so the cache records the phase that is
    // actually in the frame.
    cache.blinkOn = BlinkOn(ms);
    cache.cursorOn = m.cursorVisible && CursorOn(ms);
    cache.cursorColumn = m.cursorColumn;
    cache.cursorRow = m.cursorRow;
  }
  cache.valid = true;
  cache.mode = m.videoMode;
  return box;
}

void RenderFrame(Frame& frame, uint64_t ms, bool drawMousePointer) {
  if (TheMachine().videoMode == kModeGraphics) {
    RenderGraphics(frame, drawMousePointer);
  } else {
    RenderText(frame, ms);
  }
}

}  // namespace platform
