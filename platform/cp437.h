// Code page 437 as Unicode: the PC's character set, including the glyphs of the control codes.
#pragma once
#include <cstdint>

namespace platform {

uint32_t Cp437ToUnicode(uint8_t ch);
// The CP437 code for a Unicode code point, or -1.
int UnicodeToCp437(uint32_t codePoint);

}  // namespace platform
