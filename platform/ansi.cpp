#include "platform/ansi.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

enum State { kText = 0, kEscape = 1, kControl = 2 };

// ANSI colour numbers run red-green-blue from bit 0; the PC's attribute runs blue-green-red.
constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void FillCells(AnsiScreen& s, int from, int to, uint8_t attribute) {  // `to` exclusive
  for (int i = from; i < to; ++i) {
    s.cells[i * 2] = ' ';
    s.cells[i * 2 + 1] = attribute;
  }
}

void ScrollUp(AnsiScreen& s) {
  ++s.scrolls;
  std::copy(s.cells + kColumns * 2, s.cells + kColumns * kRows * 2, s.cells);
  FillCells(s, kColumns * (kRows - 1), kColumns * kRows, s.attribute);
}

void LineFeed(AnsiScreen& s) {
  if (s.row == kRows - 1) {
    ScrollUp(s);
  } else {
    ++s.row;
  }
}

void PutCell(AnsiScreen& s, uint8_t ch) {
  int i = s.row * kColumns + s.column;
  s.cells[i * 2] = ch;
  s.cells[i * 2 + 1] = s.attribute;
  if (s.column < kColumns - 1) {
    ++s.column;
  } else if (s.wrap) {
    // The BIOS wraps at once, so a full line of 80 followed by CR LF leaves an empty row: art
    // drawn for DOS leaves the line end out after a full row, and we show it the same way.
    s.column = 0;
    LineFeed(s);
  }  // without the wrap the cursor stays on column 80 and the next character overwrites it
}

int Param(const AnsiScreen& s, int index, int fallback) {
  if (index >= s.paramCount) return fallback;
  return s.params[index];
}

// Counts of 0 move by one, as ANSI.SYS did.
int Count(const AnsiScreen& s) {
  return std::max(1, Param(s, 0, 1));
}

// ANSI.SYS's table: each number works on the attribute byte as it stands; numbers it does not
// know (22, 25, 27, 39, 49, 6, ...) change nothing.
void SelectGraphicRendition(AnsiScreen& s) {
  int count = std::max(1, s.paramCount);  // ESC[m is ESC[0m
  uint8_t& a = s.attribute;
  for (int i = 0; i < count; ++i) {
    int p = Param(s, i, 0);
    if (p == 0) {
      a = 0x07;
    } else if (p == 1) {
      a |= 0x08;
    } else if (p == 4) {  // underline, which a colour adapter shows as a blue foreground
      a = static_cast<uint8_t>((a & 0xF8) | 0x01);
    } else if (p == 5) {
      a |= 0x80;
    } else if (p == 7) {  // black on white; intensity and blink stay
      a = static_cast<uint8_t>((a & 0x88) | 0x70);
    } else if (p == 8) {  // black on black; intensity and blink stay
      a &= 0x88;
    } else if (p >= 30 && p <= 37) {
      a = static_cast<uint8_t>((a & 0xF8) | kAnsiToPc[p - 30]);
    } else if (p >= 40 && p <= 47) {
      a = static_cast<uint8_t>((a & 0x8F) | kAnsiToPc[p - 40] << 4);
    }
  }
}

// Whatever the parameter, the whole screen in the current attribute, and the cursor home.
void EraseDisplay(AnsiScreen& s) {
  FillCells(s, 0, kColumns * kRows, s.attribute);
  s.column = s.row = 0;
}

// Whatever the parameter, from the cursor to the end of its line.
void EraseLine(AnsiScreen& s) {
  int start = s.row * kColumns;
  FillCells(s, start + s.column, start + kColumns, s.attribute);
}

// A row past the screen leaves the cursor where it is; a column past it stops at 80.
void Position(AnsiScreen& s) {
  int row = std::max(1, Param(s, 0, 1));
  int column = std::max(1, Param(s, 1, 1));
  if (row > kRows) return;
  s.row = row - 1;
  s.column = std::min(column, kColumns) - 1;
}

bool IsVideoMode(int n) {
  return (n >= 0 && n <= 6) || (n >= 13 && n <= 19);
}

// "=7h" and "=7l" turn the wrap on and off; the video mode numbers set that mode with either
// final letter, and a mode set blanks the screen as the BIOS does and homes the cursor. This
// machine has one text mode, 80x25, so the screen stays in it.
void SetMode(AnsiScreen& s, bool on) {
  int n = Param(s, 0, 0);
  if (n == 7) {
    s.wrap = on;
  } else if (IsVideoMode(n)) {
    FillCells(s, 0, kColumns * kRows, 0x07);
    s.column = s.row = 0;
    ++s.modeSets;
    s.lastMode = n;
  }
}

void RunControl(AnsiScreen& s, uint8_t final) {
  switch (final) {
    case 'A':
      s.row = std::max(0, s.row - Count(s));
      break;
    case 'B':
      s.row = std::min(kRows - 1, s.row + Count(s));
      break;
    case 'C':
      s.column = std::min(kColumns - 1, s.column + Count(s));
      break;
    case 'D':
      s.column = std::max(0, s.column - Count(s));
      break;
    case 'H':
    case 'f':
      Position(s);
      break;
    case 's':
      s.savedColumn = s.column;
      s.savedRow = s.row;
      break;
    case 'u':
      s.column = s.savedColumn;
      s.row = s.savedRow;
      break;
    case 'J':
      EraseDisplay(s);
      break;
    case 'K':
      EraseLine(s);
      break;
    case 'm':
      SelectGraphicRendition(s);
      break;
    case 'h':
    case 'l':
      if (s.modeMarker) SetMode(s, final == 'h');
      break;
    default:
      // Reports, key reassignments and the later sequences (24-bit colour ends in 't') are
      // swallowed; ANSI.SYS would have shown their final letter.
      break;
  }
}

void FeedText(AnsiScreen& s, uint8_t byte);

void FeedControl(AnsiScreen& s, uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (s.paramCount == 0) s.paramCount = 1;
    if (s.paramCount <= 16) {
      // Each parameter is one byte: 300 is 44, 281 is 25.
      uint8_t& p = s.params[s.paramCount - 1];
      p = static_cast<uint8_t>(p * 10 + (byte - '0'));
    }
  } else if (byte == ';') {
    // An empty parameter counts as missing, so it takes the default.
    if (s.paramCount == 0) s.paramCount = 1;
    if (s.paramCount <= 16) ++s.paramCount;
  } else if ((byte == '=' || byte == '?') && s.paramCount == 0) {
    s.modeMarker = true;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    s.paramCount = std::min(s.paramCount, 16);
    RunControl(s, byte);
    s.state = kText;
  } else if (byte == '\r' || byte == '\n') {
    s.state = kText;  // a line end ends the sequence and still does its work
    FeedText(s, byte);
  } else if (byte < 0x20 || byte > 0x7E) {
    s.state = kText;  // a broken sequence ends without effect
  }
  // The other intermediates are skipped.
}

void FeedText(AnsiScreen& s, uint8_t byte) {
  switch (byte) {
    case 0x1B:
      s.state = kEscape;
      break;
    case '\r':
      s.column = 0;
      break;
    case '\n':
      LineFeed(s);
      break;
    case '\b':
      if (s.column > 0) --s.column;
      break;
    case '\t':
      // DOS expands a tab into blanks up to the next multiple of eight.
      for (;;) {
        bool last = s.column == kColumns - 1;
        PutCell(s, ' ');
        if (s.column % 8 == 0 || (last && !s.wrap)) break;
      }
      break;
    case 0x07:
      break;
    default:
      PutCell(s, byte);
      break;
  }
}

}  // namespace

void AnsiReset(AnsiScreen& screen, uint8_t* cells) {
  screen = AnsiScreen{};
  screen.cells = cells;
}

void AnsiSetAttribute(AnsiScreen& screen, uint8_t attribute) {
  screen.attribute = attribute;
}

void AnsiFeed(AnsiScreen& s, uint8_t byte) {
  if (s.state == kEscape) {
    if (byte == '[') {
      s.state = kControl;
      s.paramCount = 0;
      s.modeMarker = false;
      std::fill(std::begin(s.params), std::end(s.params), 0);
      return;
    }
    s.state = kText;  // ESC not followed by '[' is dropped and the byte shown
    if (byte == 0x1B) {
      s.state = kEscape;
      return;
    }
  } else if (s.state == kControl) {
    FeedControl(s, byte);
    return;
  }
  FeedText(s, byte);
}

void AnsiFeed(AnsiScreen& screen, std::string_view bytes) {
  for (char c : bytes) AnsiFeed(screen, static_cast<uint8_t>(c));
}

}  // namespace platform
