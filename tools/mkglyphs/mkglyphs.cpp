// Turns the 6x6 glyph sheet into the font's C++ data.
//
//   mkglyphs OUTPUT.cpp SHEET
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkglyphs/glyph_sheet.h"
#include "tools/mkpalette/byte_array.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkglyphs OUTPUT.cpp SHEET\n");
    return 1;
  }
  mkglyphs::GlyphTable table;
  std::string error;
  if (!mkglyphs::ReadGlyphSheet(argv[2], &table, &error) ||
      !mkpalette::WriteByteArray(
          argv[1], std::string("from ") + argv[2],
          {{"kGlyphTable", std::vector<uint8_t>(table.begin(), table.end())}}, &error)) {
    std::fprintf(stderr, "mkglyphs: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
