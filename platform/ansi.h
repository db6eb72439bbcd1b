// The one ANSI interpreter of the program, as DOS showed ANSI art with ANSI.SYS loaded:
// cursor movement, save and restore, erase display and line, SGR colours with bold and
// blink, the wrap at column 80 and scrolling at row 25. It works on a plain 80x25 cell
// buffer, so the build-time screen cruncher uses it too.
#pragma once
#include <cstdint>
#include <string_view>

namespace platform {

struct AnsiScreen {
  uint8_t* cells = nullptr;  // 4,000 bytes: character, attribute
  int column = 0;            // 0-based
  int row = 0;
  uint8_t attribute = 0x07;
  bool bold = false;
  bool blink = false;
  bool reverse = false;    // SGR 7
  bool concealed = false;  // SGR 8
  int foreground = 7;
  int background = 0;
  int savedColumn = 0;
  int savedRow = 0;
  int scrolls = 0;  // rows pushed off the top so far, for checking that art fits the screen
  // parser state
  int state = 0;
  int params[16] = {};
  int paramCount = 0;
  bool sawDigit = false;
};

// Starts a fresh interpreter on `cells` at the top-left in grey on black. The cells are left
// as they are: DOS drew over whatever the screen showed.
void AnsiReset(AnsiScreen& screen, uint8_t* cells);
// Takes over an attribute (the console's) as the current colours.
void AnsiSetAttribute(AnsiScreen& screen, uint8_t attribute);
void AnsiFeed(AnsiScreen& screen, uint8_t byte);
void AnsiFeed(AnsiScreen& screen, std::string_view bytes);

}  // namespace platform
