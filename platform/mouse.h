// The mouse driver (INT 33h) with the four registers of a call.
#pragma once
#if !ZEPHYR_LINKS_ZINPUT
#error "platform/mouse.h is zinput's: link zinput to include it"
#endif
#include <cstdint>

namespace platform {

struct MouseRegisters {
  int16_t ax = 0;  // function in, status out
  int16_t bx = 0;  // buttons
  int16_t cx = 0;  // x
  int16_t dx = 0;  // y
};

extern MouseRegisters MouseCall;  // what the last call left

void CallMouse(MouseRegisters& regs);  // ax 0 reset, 1 show, 2 hide, 3 state
void MouseReset();                     // status and buttons; hides the pointer; keeps cx, dx
void MouseShowCursor();
void MouseGetState();  // bx buttons (bit 0 left), cx x 0-639, dx y 0-199

// Host side.
void SetMousePosition(int x, int y);  // driver units
void SetMouseButtons(uint16_t buttons);
uint32_t MouseStateQueries();  // how many state calls were made (for scripted clicks)

}  // namespace platform
