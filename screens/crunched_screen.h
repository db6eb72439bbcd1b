// The built-in text screens are kept in a compact run-length and attribute encoding and
// drawn with one call straight into the colour text screen.
#pragma once
#include <cstdint>

namespace screens {

// Decodes `length` bytes of a crunched screen into text memory, `destination` being the cell
// of the top-left corner. Moves no cursor and touches no cell the stream does not reach.
void ExpandScreen(const uint8_t* source, uint8_t* destination, uint16_t length);

}  // namespace screens
