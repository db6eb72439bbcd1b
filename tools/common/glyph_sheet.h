// The 6x6 glyph sheet: for each of the 256 character codes a line "code N" (anything after
// the number is a note for the reader) and six rows of six characters, '#' for a set pixel
// and '.' for a clear one. Lines starting with "# " between grids are comments.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace tools {

// Row bytes as the renderer reads them: bit 7 is the leftmost column, bits 1 and 0 clear.
using GlyphTable = std::array<uint8_t, 256 * 6>;

// Every code must be given exactly once. Returns false with a message naming the line.
bool ReadGlyphSheet(const std::string& path, GlyphTable* table, std::string* error);

}  // namespace tools
