// Text on the graphics screen in the 6x6 font, its colour changing every second pixel row.
#pragma once
#include <cstdint>
#include <string_view>

namespace screens {

extern uint8_t CycleColour;  // 35 to 37
extern uint8_t CyclePhase;   // 1 or 2

void ResetTextCycle();
// Writes `colour` at byte 320 * y + x of the graphics screen, computed in 16 bits.
void PutPixel(int16_t x, int16_t y, uint8_t colour);
void DrawString(int16_t x, int16_t y, std::string_view text);

}  // namespace screens
