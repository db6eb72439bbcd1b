// zunzip's console on the host terminal. The current line is kept as cells so that cursor
// placements on it work the same whether or not standard output is a terminal: on a terminal
// every change is shown at once; elsewhere (a pipe, a file) a line is written once it ends, so
// nothing that the program takes back reaches the file.
#include "platform/host/terminal/terminal_console.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"

namespace host::terminal {
namespace {

using platform::AppendUtf8;
using platform::Cp437ToUnicode;

struct TerminalState {
  bool initialised = false;
  bool tty = false;
  std::string cells;   // the current line, CP437
  size_t column = 0;   // 0-based
  size_t emitted = 0;  // cells of the current line already written (not a terminal)
  int row = 1;
  std::string out;  // UTF-8 waiting for Flush
};

TerminalState& State();

// Every byte is shown as its glyph, so a member name can never send the terminal a control
// sequence; NUL (an extended key's echo) is a blank.
void AppendCell(std::string& to, uint8_t ch) {
  if (ch == 0) {
    to += ' ';
  } else {
    AppendUtf8(to, Cp437ToUnicode(ch));
  }
}

std::string Shown(const std::string& cells, size_t from) {
  std::string text;
  for (size_t i = from; i < cells.size(); ++i) AppendCell(text, static_cast<uint8_t>(cells[i]));
  return text;
}

void FinishOnExit() {
  TerminalState& s = State();
  if (!s.tty && s.emitted < s.cells.size()) {
    size_t end = s.cells.find_last_not_of(' ');
    if (end != std::string::npos && end >= s.emitted) {
      s.out += Shown(s.cells.substr(0, end + 1), s.emitted);
      s.out += '\n';
    }
  }
  s.cells.clear();
  s.emitted = 0;
  if (!s.out.empty()) std::fwrite(s.out.data(), 1, s.out.size(), stdout);
  s.out.clear();
  std::fflush(stdout);
}

TerminalState& State() {
  static TerminalState state;
  if (!state.initialised) {
    state.initialised = true;
    state.tty = isatty(STDOUT_FILENO) != 0;
    std::atexit(FinishOnExit);
  }
  return state;
}

void MoveToColumn(TerminalState& s, size_t column) {
  s.column = column;
  if (!s.tty) return;
  s.out += '\r';
  if (column > 0) s.out += "\x1b[" + std::to_string(column) + "C";
}

void EndLine(TerminalState& s) {
  if (!s.tty) {
    // Trailing blanks are the screen's, not the text's.
    size_t end = s.cells.find_last_not_of(' ');
    std::string line = end == std::string::npos ? std::string() : s.cells.substr(0, end + 1);
    if (s.emitted < line.size()) s.out += Shown(line, s.emitted);
    s.out += '\n';
  } else {
    s.out += '\n';
  }
  s.cells.clear();
  s.emitted = 0;
  if (s.row < 25) ++s.row;
  // A line end keeps the column, as on the PC; the terminal's own newline does not.
  if (s.tty && s.column > 0) s.out += "\r\x1b[" + std::to_string(s.column) + "C";
}

void PutCell(TerminalState& s, uint8_t ch) {
  if (s.cells.size() < s.column) s.cells.append(s.column - s.cells.size(), ' ');
  if (s.column < s.cells.size()) {
    s.cells[s.column] = static_cast<char>(ch);
  } else {
    s.cells += static_cast<char>(ch);
  }
  ++s.column;
  if (s.tty) AppendCell(s.out, ch);
}

int ReadByte() {
  unsigned char c;
  return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

class Console final : public platform::ConsoleDevice {
 public:
  void WriteBytes(std::string_view cp437) override;
  void PlaceCursor(int column, int row) override;
  int Column() override;
  int Row() override;
  void ClearScreen() override;
  void ClearToLineEnd() override;
  void DeleteLine() override;
  void Flush() override;
  uint8_t ReadKey() override;
  bool ReadLine(std::string& line) override;
  bool ShowsAScreen() override;
};

void Console::WriteBytes(std::string_view cp437) {
  TerminalState& s = State();
  for (char c : cp437) {
    uint8_t ch = static_cast<uint8_t>(c);
    switch (ch) {
      case 7:
        break;
      case 8:
        if (s.column > 0) MoveToColumn(s, s.column - 1);
        break;
      case 10:
        EndLine(s);
        break;
      case 13:
        MoveToColumn(s, 0);
        break;
      default:
        PutCell(s, ch);
        break;
    }
  }
}

// The terminal has no fixed screen: a placement moves along the current line, whatever row
// it names.
void Console::PlaceCursor(int column, int /*row*/) {
  if (column < 1) return;
  MoveToColumn(State(), static_cast<size_t>(column - 1));
}

int Console::Column() {
  return static_cast<int>(State().column) + 1;
}
int Console::Row() {
  return State().row;
}

void Console::ClearScreen() {
  TerminalState& s = State();
  if (s.tty) s.out += "\x1b[2J\x1b[H";
  s.cells.clear();
  s.emitted = 0;
  s.column = 0;
  s.row = 1;
}

void Console::ClearToLineEnd() {
  TerminalState& s = State();
  if (s.cells.size() > s.column) s.cells.resize(s.column);
  if (s.tty) s.out += "\x1b[K";
}

void Console::DeleteLine() {
  TerminalState& s = State();
  // What a file already holds of the line stays; it is at least ended.
  if (!s.tty && s.emitted > 0) s.out += '\n';
  s.cells.clear();
  s.emitted = 0;
  if (s.tty) s.out += "\x1b[2K";
}

void Console::Flush() {
  TerminalState& s = State();
  if (!s.out.empty()) std::fwrite(s.out.data(), 1, s.out.size(), stdout);
  s.out.clear();
  std::fflush(stdout);
}

uint8_t Console::ReadKey() {
  TerminalState& s = State();
  if (!s.tty) {
    // A question must be seen before it is answered, even in a file.
    if (s.emitted < s.cells.size()) {
      s.out += Shown(s.cells, s.emitted);
      s.emitted = s.cells.size();
    }
  }
  Flush();
  if (!isatty(STDIN_FILENO)) {
    // One character per question; the line ends of an answer file are not answers.
    for (;;) {
      int c = ReadByte();
      if (c < 0) return 0;
      if (c != '\n' && c != '\r') return static_cast<uint8_t>(c);
    }
  }
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) {
    int c = ReadByte();
    return c < 0 ? 0 : static_cast<uint8_t>(c);
  }
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  int c = ReadByte();
  if (c == 0x1B) {
    // The rest of a cursor key's sequence is not another answer.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    while (ReadByte() >= 0) {
    }
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return c < 0 ? 0 : static_cast<uint8_t>(c);
}

bool Console::ReadLine(std::string& line) {
  Flush();
  line.clear();
  for (;;) {
    int c = ReadByte();
    if (c < 0) return !line.empty();
    if (c == '\n') break;
    if (c != '\r') line += static_cast<char>(c);
  }
  return true;
}

bool Console::ShowsAScreen() {
  return State().tty;
}

}  // namespace

platform::ConsoleDevice& TerminalConsole() {
  static Console console;
  return console;
}

}  // namespace host::terminal
