/*
 * Reads the sheet line by line in two states: code is -1 while a heading is expected, and holds
 * the glyph's number while its six rows are read. A table is complete only if every code was
 * given, which is checked after the last line.
 */
#include "tools/common/glyph_sheet.h"

#include <fstream>
#include <sstream>

namespace tools {

bool ReadGlyphSheet(const std::string& path, GlyphTable* table, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = path + ": cannot open";
    return false;
  }
  table->fill(0);
  std::array<bool, 256> given{};
  int lineNumber = 0;
  int code = -1;     // the grid being read
  int rowsRead = 0;  // of that grid
  std::string line;
  auto fail = [&](const std::string& what) {
    *error = path + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  while (std::getline(file, line)) {
    ++lineNumber;
    // getline leaves the carriage return of a CRLF file, which would make a row seven characters
    // long.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (code >= 0) {
      if (line.size() != 6 || line.find_first_not_of(".#") != std::string::npos) {
        return fail("code " + std::to_string(code) + " row " + std::to_string(rowsRead) +
                    " must be six characters of '#' and '.'");
      }
      uint8_t byte = 0;
      for (int column = 0; column < 6; ++column) {
        // Column 0 sets bit 7, so "#..#.." becomes 0x80 | 0x10 = 0x90.
        if (line[column] == '#') byte |= static_cast<uint8_t>(0x80 >> column);
      }
      (*table)[code * 6 + rowsRead] = byte;
      if (++rowsRead == 6) code = -1;
      continue;
    }
    // Reached only between grids; inside one, a blank or comment line is refused as a bad row.
    if (line.find_first_not_of(' ') == std::string::npos || line.rfind("# ", 0) == 0) continue;
    std::istringstream in(line);
    std::string word;
    int number = -1;
    if (!(in >> word >> number) || word != "code") return fail("expected 'code N'");
    if (number < 0 || number > 255) return fail("codes run from 0 to 255");
    if (given[number]) return fail("code " + std::to_string(number) + " given twice");
    given[number] = true;
    code = number;
    rowsRead = 0;
  }
  if (code >= 0) return fail("code " + std::to_string(code) + " has fewer than six rows");
  for (int c = 0; c < 256; ++c) {
    if (!given[c]) {
      *error = path + ": code " + std::to_string(c) + " is missing";
      return false;
    }
  }
  return true;
}

}  // namespace tools
