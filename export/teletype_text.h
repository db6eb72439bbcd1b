// What the video BIOS wrote on the graphics screen, read back as text: the command
// interpreter's lines on the saved-game page, for a message when the copy failed.
#pragma once
#include <string>

namespace exporter {

// The 25 rows of 40 cells of the 320x200 screen as text: a cell that holds exactly a
// printable ASCII glyph of the BIOS's 8x8 font in one colour on colour 0 gives that
// character, anything else (the picture, a blank cell) a space. Rows end with a line end.
std::string TeletypeText();

}  // namespace exporter
