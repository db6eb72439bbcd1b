// The one renderer: the machine state as the picture a person sees. Text mode is 720x400
// (9-dot cells, the ninth column repeated for C0h-DFh, blink and cursor at VGA rates), mode
// 13h is 320x200 through the colour registers.
#pragma once
#if !ZEPHYR_LINKS_ZVIDEO
#error "platform/render.h is zvideo's: link zvideo to include it"
#endif
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

// `ms` is the host's clock, which decides the blink and cursor phases.
void RenderFrame(Frame& frame, uint64_t ms, bool drawMousePointer = true);
// When text mode's picture next changes by itself after `ms`: the first millisecond of the
// next cursor phase (every 8 retraces; the blink turns with every second one).
uint64_t NextTextPhaseMs(uint64_t ms);

// What the last incremental render saw, so that the next one redraws only what changed.
struct RenderCache {
  bool valid = false;
  uint8_t mode = 0;
  uint8_t dac[768] = {};
  uint8_t graphics[64000] = {};
  uint8_t text[4000] = {};
  bool blinkOn = false;
  bool cursorOn = false;
  int cursorColumn = -1;
  int cursorRow = -1;
  bool pointerShown = false;
  int pointerX = 0;
  int pointerY = 0;
};

// A box of the frame: columns [x0, x1) by rows [y0, y1).
struct Box {
  int x0 = 0;
  int x1 = 0;
  int y0 = 0;
  int y1 = 0;
};

// What of the picture differs from what `cache` last saw at the host's clock `ms`: the
// machine's memory, colour registers, pointer, cursor and blink phase are compared, so nothing
// that writes the screen needs to say that it did. Nothing when the picture stands as it was.
std::optional<Box> ChangedBox(const RenderCache& cache, uint64_t ms);

// Brings `frame` up to date with the machine, redrawing only what changed since the last
// call with the same cache, and gives the box it redrew (nothing when nothing changed).
std::optional<Box> RenderFrameChanges(Frame& frame, RenderCache& cache, uint64_t ms);

// The VGA fonts, made at build time from the system's console fonts.
const uint8_t* VgaFont8x16();  // 256 glyphs, 16 bytes each
const uint8_t* VgaFont8x8();   // 256 glyphs, 8 bytes each

}  // namespace platform
