// Turns the 6x6 glyph sheet into the font's C++ data.
//
//   mkglyphs OUTPUT.cpp SHEET
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/byte_array.h"
#include "tools/common/glyph_sheet.h"

// Reads the sheet into a table and writes its bytes out as the array kGlyphTable. The || chain
// stops at the first failure, so an unreadable sheet means WriteByteArray is not called and error
// describes the failing step.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: mkglyphs OUTPUT.cpp SHEET\n");
    return 1;
  }
  tools::GlyphTable table;
  std::string error;
  if (!tools::ReadGlyphSheet(argv[2], &table, &error) ||
      !tools::WriteByteArray(argv[1], std::string("from ") + argv[2],
                             {{"kGlyphTable", std::vector<uint8_t>(table.begin(), table.end())}},
                             &error)) {
    std::fprintf(stderr, "mkglyphs: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
