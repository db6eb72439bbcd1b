// The PC as the magazine sees it, kept as plain data: what the video card, the DAC and the
// mouse driver hold at any moment. The renderer turns this into pixels; hosts never change it
// except through the input functions of keyboard.h and mouse.h.
#pragma once
#if !ZEPHYR_LINKS_ZCORE
#error "platform/machine.h is zcore's: link zcore to include it"
#endif
#include <cstdint>

#include "platform/ansi.h"

namespace platform {

constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
constexpr int kTextBytes = kTextColumns * kTextRows * 2;  // 4,000
constexpr int kGraphicsWidth = 320;
constexpr int kGraphicsHeight = 200;
constexpr int kGraphicsBytes = kGraphicsWidth * kGraphicsHeight;  // 64,000 visible
constexpr int kGraphicsSegmentBytes = 65536;                      // the whole A000h segment

constexpr uint8_t kModeText = 0x03;
constexpr uint8_t kModeGraphics = 0x13;

struct Machine {
  uint8_t videoMode = kModeText;
  uint8_t textMemory[kTextBytes] = {};
  uint8_t graphicsMemory[kGraphicsSegmentBytes] = {};
  uint8_t dac[768] = {};  // 6-bit red, green, blue per colour register
  // The hardware cursor (0-based). The console keeps its own 1-based view on top.
  int cursorColumn = 0;
  int cursorRow = 0;
  bool cursorVisible = true;
  // DAC port state (3C8h write index, 3C9h component counter).
  uint8_t dacWriteIndex = 0;
  uint8_t dacWriteComponent = 0;
  // Mouse driver state, in the driver's units (x 0-639, y 0-199 in mode 13h).
  bool mousePointerShown = false;
  int mouseX = 0;
  int mouseY = 0;
  uint16_t mouseButtons = 0;
  // Buttons pressed since the program last asked for the state. A press and release that
  // both fall between two of its polls (a touchpad tap is shorter than a menu pass) would
  // otherwise never be seen; the driver reports such a button down once, at the next call.
  uint16_t mousePressedSinceQuery = 0;
  // ANSI.SYS stays resident: its attribute, saved cursor position, wrap and half-read
  // sequence carry over from one program's output to the next.
  AnsiScreen ansiSys;
};

Machine& TheMachine();
// The adapter's default 256 colours as power-on and every mode set load them (EGA 16, greys,
// colour cube).
const uint8_t* DefaultDac();
void ResetMachine();  // power-on state: text mode, blank grey-on-black screen, default DAC

}  // namespace platform
