// The PC character set as Unicode, so the article sources can be written in UTF-8 with the
// glyphs the reader will see (█ ▀ ░ ─ £ φ) and still come out as the bytes the font draws.
// The code page itself is the program's own (platform/cp437.h).
#pragma once
#include <string>
#include <string_view>

namespace tools {

// Turns one line of UTF-8 into CP437 bytes. Fails, with a reason, on malformed UTF-8, on
// control characters (tabs included: a tab has no fixed width on the page) and on characters
// the PC cannot show.
bool Utf8LineToCp437(std::string_view utf8, std::string* cp437, std::string* error);

}  // namespace tools
