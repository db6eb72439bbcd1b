// The palette sources: plain text an artist edits, read into 256 colour registers of six-bit
// red, green and blue. Besides the converter, the picture tools read them, so a picture's PNG
// palette and the colours the program loads come from one place.
//
//   # comment
//   base FILE                 start from another source (its registers may be set again)
//   set REG R G B             one register
//   set FIRST-LAST R G B      a run of registers in one colour
//   ramp REG R G B > REG R G B [> ...]
//                             every register from the first listed to the last, each pair of
//                             listed registers joined in nearly equal whole-number steps
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tools {

using Palette = std::array<uint8_t, 768>;

// Reads a source; every register must end up set, none set twice by the same file.
bool ReadPaletteSource(const std::string& path, Palette* palette, std::string* error);

// The eight-bit value a viewer shows for a six-bit register value.
inline uint8_t ToEightBit(uint8_t six) {
  return static_cast<uint8_t>((six * 255 + 31) / 63);
}

}  // namespace tools
