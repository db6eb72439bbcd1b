/*
 * Stamps twelve sample lines onto a page from a table of 6x6 glyphs, setting just the lit pixels
 * so that the backdrop shows between them.
 */
#include "tools/paintart/preview.h"

#include "tools/common/glyph_sheet.h"

namespace paintart {
namespace {

const char* const kSample[12] = {
    "     THE WIND CHANGES: NOTES FROM THE EDITOR",
    "",
    "Welcome to the fourth issue! Four months, three",
    "new members, two crashed hard disks and one very",
    "late night later, here it is: bigger than ever.",
    "Inside: a report from the convention (all 33",
    "pages of it), news, rumours, BBS software and",
    "two adventure games put to the test. Price: 0\x9C.",
    "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4",
    "\xDB\xDB\xB2\xB2\xB1\xB1\xB0\xB0 \xFE \xFA 0123456789 \xED (Cursor keys turn pages)",
    ("Accents: \x82\x85\x87\x88\x8A\x94\x81 Greek: \xE0\xE1\xE3\xE4\xEA box: \xC9\xCD\xCB\xBB "
     "\xDA\xC4\xC2\xBF"),
    "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ",
};

}  // namespace

// The page is changed in place; if the sheet can't be read, this returns false before touching a
// pixel.
bool WritePagePreview(const std::string& glyphSheet, Canvas* page, std::string* error) {
  tools::GlyphTable glyphs;
  if (!tools::ReadGlyphSheet(glyphSheet, &glyphs, error)) return false;
  for (int slot = 0; slot < 12; ++slot) {
    const std::string text = kSample[slot];
    const int y = 20 + 10 * slot;
    // Glyph row t of the line is drawn in 35 for t = 0, then 36 or 37 by pairs of rows.
    for (size_t i = 0; i < text.size(); ++i) {
      // Plain char may be signed, and a code above 127 would then give a negative index.
      const auto code = static_cast<uint8_t>(text[i]);
      for (int r = 0; r < 6; ++r) {
        const int t = static_cast<int>(i) * 6 + r;
        // t runs on from one character to the next: 1-2 give 36, 3-4 give 37, 5-6 give 36, so the
        // first character's last row and the second's top row share a colour.
        const uint8_t colour = t == 0 ? 35 : (((t + 1) / 2) % 2 ? 36 : 37);
        for (int k = 0; k < 6; ++k) {
          if (glyphs[code * 6 + r] & (0x80 >> k))
            page->Set(15 + static_cast<int>(i) * 6 + k, y + r, colour);
        }
      }
    }
  }
  return true;
}

}  // namespace paintart
