// The one renderer: the machine state as the picture a person sees. Text mode is 720x400
// (9-dot cells, the ninth column repeated for C0h-DFh, blink and cursor at VGA rates), mode
// 13h is 320x200 through the colour registers.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/cp437.h"

namespace platform {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
};

// `ms` is the host's clock, which decides the blink and cursor phases.
void RenderFrame(Frame& frame, uint64_t ms, bool drawMousePointer = true);

// The VGA fonts, made at build time from the system's console fonts.
const uint8_t* VgaFont8x16();  // 256 glyphs, 16 bytes each
const uint8_t* VgaFont8x8();   // 256 glyphs, 8 bytes each

}  // namespace platform
