// The words of an article page read back from the graphics screen: each slot's row of 6x6
// cells matched against the font the reader draws with, so the text is what the screen shows.
#pragma once
#include <string>

namespace exporter {

// The page's twelve slots (y = 20, 30, ..., 130) read from column `x` to the right edge,
// as UTF-8 lines without trailing blanks; the blank slots after the last written one are left
// out. A cell that matches no glyph of the font gives U+FFFD.
std::string ReadArticlePage(int x);

// CP437 bytes as UTF-8, the codes below 32 as the PC drew them.
std::string Cp437Text(const std::string& bytes);

// A DOS text file as UTF-8: up to its first Ctrl-Z, CR LF as one line end, tabs kept, the
// other control codes as the PC drew them.
std::string DosTextToUtf8(const std::string& bytes);

}  // namespace exporter
