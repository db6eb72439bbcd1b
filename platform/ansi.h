// The one ANSI interpreter of the program, as DOS showed ANSI art with ANSI.SYS loaded. It
// follows that driver where it differs from a VT100: erase display always clears the whole
// screen and homes the cursor, erase line always erases to the end of the line, a position
// past row 25 is ignored, parameters are single bytes, SGR works on the attribute byte through
// a fixed table, "=7h"/"=7l" switch the wrap at column 80 and the other mode numbers set a
// video mode, which clears the screen. It works on a plain 80x25 cell buffer, so the
// build-time screen cruncher uses it too.
#pragma once
#if !ZEPHYR_LINKS_ZANSI
#error "platform/ansi.h is zansi's: link zansi to include it"
#endif
#include <cstdint>
#include <string_view>

namespace platform {

struct AnsiScreen {
  uint8_t* cells = nullptr;  // 4,000 bytes: character, attribute
  int column = 0;            // 0-based
  int row = 0;
  uint8_t attribute = 0x07;
  bool wrap = true;  // at column 80 on to the next line ("=7h"), or stay there ("=7l")
  int savedColumn = 0;
  int savedRow = 0;
  int scrolls = 0;    // rows pushed off the top so far, for checking that art fits the screen
  int modeSets = 0;   // video modes set by "=Nh"/"=Nl" so far
  int lastMode = -1;  // the last mode number set
  // parser state
  int state = 0;
  uint8_t params[16] = {};
  int paramCount = 0;
  bool modeMarker = false;  // '=' or '?' after the bracket
};

// Starts a fresh interpreter on `cells` at the top-left in grey on black, wrapping at column
// 80. The cells are left as they are: DOS drew over whatever the screen showed.
void AnsiReset(AnsiScreen& screen, uint8_t* cells);
// Takes over an attribute (the console's) as the current colours.
void AnsiSetAttribute(AnsiScreen& screen, uint8_t attribute);
void AnsiFeed(AnsiScreen& screen, uint8_t byte);
void AnsiFeed(AnsiScreen& screen, std::string_view bytes);

}  // namespace platform
