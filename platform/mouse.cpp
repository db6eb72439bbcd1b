/*
 * Answers the program's driver calls from the shared Machine, which the host side fills with
 * positions and buttons. A call takes its function in ax and leaves its results in the same
 * registers.
 */
#include "platform/mouse.h"

#include <algorithm>

#include "platform/machine.h"

namespace platform {

MouseRegisters MouseCall;

namespace {
uint32_t stateQueries = 0;
}  // namespace

void CallMouse(MouseRegisters& regs) {
  Machine& m = TheMachine();
  switch (regs.ax) {
    case 0:  // reset: driver present, two buttons, pointer hidden
      regs.ax = -1;
      regs.bx = 2;
      m.mousePointerShown = false;
      m.mousePressedSinceQuery = 0;
      break;
    case 1:
      m.mousePointerShown = true;
      break;
    case 2:
      m.mousePointerShown = false;
      break;
    case 3:
      ++stateQueries;
      regs.bx = static_cast<int16_t>(m.mouseButtons | m.mousePressedSinceQuery);
      m.mousePressedSinceQuery = 0;
      regs.cx = static_cast<int16_t>(m.mouseX);
      regs.dx = static_cast<int16_t>(m.mouseY);
      break;
    default:
      break;
  }
}

void MouseReset() {
  MouseCall.ax = 0;
  CallMouse(MouseCall);
}

void MouseShowCursor() {
  MouseCall.ax = 1;
  CallMouse(MouseCall);
}

void MouseGetState() {
  MouseCall.ax = 3;
  CallMouse(MouseCall);
}

void SetMousePosition(int x, int y) {
  Machine& m = TheMachine();
  // 639 halves to 319, so the pointer's tip stays inside the 320-pixel picture.
  m.mouseX = std::clamp(x, 0, 639);
  m.mouseY = std::clamp(y, 0, 199);
}

void SetMouseButtons(uint16_t buttons) {
  Machine& m = TheMachine();
  // Must run before mouseButtons is replaced, as only newly pressed bits are latched: going from 1
  // to 3 adds 2.
  m.mousePressedSinceQuery |= buttons & ~m.mouseButtons;
  m.mouseButtons = buttons;
}
uint32_t MouseStateQueries() {
  return stateQueries;
}

}  // namespace platform
