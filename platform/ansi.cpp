#include "platform/ansi.h"

#include <algorithm>

namespace platform {
namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr int kMaxParam = 9999;  // keeps a runaway digit string from overflowing

enum State { kText = 0, kEscape = 1, kControl = 2 };

// ANSI colour numbers run red-green-blue from bit 0; the PC's attribute runs blue-green-red.
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void ComputeAttribute(AnsiScreen& s) {
  int fg = s.foreground & 7;
  int bg = s.background & 7;
  if (s.reverse) std::swap(fg, bg);
  if (s.bold) fg |= 8;
  if (s.concealed) fg = bg;
  s.attribute = static_cast<uint8_t>(bg * 16 + fg + (s.blink ? 0x80 : 0));
}

void FillCells(AnsiScreen& s, int from, int to) {  // cell indexes, `to` exclusive
  for (int i = from; i < to; ++i) {
    s.cells[i * 2] = ' ';
    s.cells[i * 2 + 1] = s.attribute;
  }
}

void ScrollUp(AnsiScreen& s) {
  ++s.scrolls;
  std::copy(s.cells + kColumns * 2, s.cells + kColumns * kRows * 2, s.cells);
  FillCells(s, kColumns * (kRows - 1), kColumns * kRows);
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
  // The BIOS wraps at once, so a full line of 80 followed by CR LF leaves an empty row: art
  // drawn for DOS leaves the line end out after a full row, and we show it the same way.
  if (++s.column == kColumns) {
    s.column = 0;
    LineFeed(s);
  }
}

int Param(const AnsiScreen& s, int index, int fallback) {
  if (index >= s.paramCount) return fallback;
  return s.params[index];
}

// Counts of 0 move by one, as ANSI.SYS did.
int Count(const AnsiScreen& s) {
  return std::max(1, Param(s, 0, 1));
}

void SelectGraphicRendition(AnsiScreen& s) {
  int count = std::max(1, s.paramCount);  // ESC[m is ESC[0m
  for (int i = 0; i < count; ++i) {
    int p = Param(s, i, 0);
    if (p == 0) {
      s.foreground = 7;
      s.background = 0;
      s.bold = s.blink = s.reverse = s.concealed = false;
    } else if (p == 1) {
      s.bold = true;
    } else if (p == 5 || p == 6) {
      s.blink = true;
    } else if (p == 7) {
      s.reverse = true;
    } else if (p == 8) {
      s.concealed = true;
    } else if (p == 22) {
      s.bold = false;
    } else if (p == 25) {
      s.blink = false;
    } else if (p == 27) {
      s.reverse = false;
    } else if (p == 28) {
      s.concealed = false;
    } else if (p >= 30 && p <= 37) {
      s.foreground = kAnsiToPc[p - 30];
    } else if (p == 39) {
      s.foreground = 7;
    } else if (p >= 40 && p <= 47) {
      s.background = kAnsiToPc[p - 40];
    } else if (p == 49) {
      s.background = 0;
    }
  }
  ComputeAttribute(s);
}

void EraseDisplay(AnsiScreen& s) {
  int here = s.row * kColumns + s.column;
  switch (Param(s, 0, 0)) {
    case 0:
      FillCells(s, here, kColumns * kRows);
      break;
    case 1:
      FillCells(s, 0, here + 1);
      break;
    case 2:
      FillCells(s, 0, kColumns * kRows);
      s.column = s.row = 0;
      break;
    default:
      break;
  }
}

void EraseLine(AnsiScreen& s) {
  int start = s.row * kColumns;
  int here = start + s.column;
  switch (Param(s, 0, 0)) {
    case 0:
      FillCells(s, here, start + kColumns);
      break;
    case 1:
      FillCells(s, start, here + 1);
      break;
    case 2:
      FillCells(s, start, start + kColumns);
      break;
    default:
      break;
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
      s.row = std::clamp(Param(s, 0, 1), 1, kRows) - 1;
      s.column = std::clamp(Param(s, 1, 1), 1, kColumns) - 1;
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
    default:  // modes, reports and the rest: swallowed
      break;
  }
}

void FeedControl(AnsiScreen& s, uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (s.paramCount == 0) s.paramCount = 1;
    if (s.paramCount <= 16) {
      int& p = s.params[s.paramCount - 1];
      p = std::min(kMaxParam, p * 10 + (byte - '0'));
    }
    s.sawDigit = true;
  } else if (byte == ';') {
    // An empty parameter counts as missing, so it takes the default.
    if (s.paramCount == 0) s.paramCount = 1;
    if (s.paramCount <= 16) ++s.paramCount;
    s.sawDigit = false;
  } else if (byte >= 0x40 && byte <= 0x7E) {
    s.paramCount = std::min(s.paramCount, 16);
    RunControl(s, byte);
    s.state = kText;
  } else if (byte < 0x20 || byte > 0x7E) {
    s.state = kText;  // a broken sequence ends without effect
  }
  // '?', '=' and the other intermediates of private modes are skipped.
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
      do {
        PutCell(s, ' ');
      } while (s.column % 8 != 0);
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
  ComputeAttribute(screen);
}

void AnsiSetAttribute(AnsiScreen& screen, uint8_t attribute) {
  screen.foreground = attribute & 7;
  screen.bold = (attribute & 8) != 0;
  screen.background = (attribute >> 4) & 7;
  screen.blink = (attribute & 0x80) != 0;
  screen.reverse = screen.concealed = false;
  ComputeAttribute(screen);
}

void AnsiFeed(AnsiScreen& s, uint8_t byte) {
  if (s.state == kEscape) {
    if (byte == '[') {
      s.state = kControl;
      s.paramCount = 0;
      s.sawDigit = false;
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
