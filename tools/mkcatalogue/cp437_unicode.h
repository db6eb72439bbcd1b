// The PC character set as Unicode, so the article sources can be written in UTF-8 with the
// glyphs the reader will see (█ ▀ ░ ─ £ φ) and still come out as the bytes the font draws.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace mkcatalogue {

// The glyph of a CP437 code as a Unicode code point. Codes 1-31 and 127 give their picture
// glyphs (☺ ♥ ⌂ ...), not control characters; 0 gives U+0000 and 255 the no-break space.
uint32_t UnicodeOfCp437(uint8_t code);

// The CP437 code whose glyph is this code point; false when the PC has no such glyph.
bool Cp437OfUnicode(uint32_t codePoint, uint8_t* code);

// Turns one line of UTF-8 into CP437 bytes. Fails, with a reason, on malformed UTF-8, on
// control characters (tabs included: a tab has no fixed width on the page) and on characters
// the PC cannot show.
bool Utf8LineToCp437(std::string_view utf8, std::string* cp437, std::string* error);

}  // namespace mkcatalogue
