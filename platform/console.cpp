#include "platform/console.h"

#include <cstdio>
#include <string>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/video.h"

namespace platform {
namespace {

struct ConsoleState {
  uint8_t attribute = 0x07;
  OutputRoute route = OutputRoute::kDirectVideo;
  ConsoleDevice* device = nullptr;  // in place of the screen and keyboard (zunzip)
  // The run-time's input line: what was typed, with its CR LF, and the read position.
  std::string line;
  size_t position = 0;
};

ConsoleState& State() {
  static ConsoleState state;
  return state;
}

// DOS's CON device draws with the teletype; in the graphics mode it has no attribute of its
// own and draws in colour 7.
constexpr uint8_t kDosGraphicsColour = 7;

void NewLine() {
  Machine& m = TheMachine();
  if (++m.cursorRow >= kTextRows) {
    m.cursorRow = kTextRows - 1;
    BiosScrollUp(1, State().attribute, 0, 0, kTextRows - 1, kTextColumns - 1);
  }
}

// The console library's own output (direct video or video BIOS): character and attribute.
void CrtWrite(uint8_t ch) {
  Machine& m = TheMachine();
  switch (ch) {
    case 7:
      return;
    case 8:
      if (m.cursorColumn > 0) --m.cursorColumn;
      break;
    case 10:
      NewLine();
      break;
    case 13:
      m.cursorColumn = 0;
      break;
    default:
      BiosWriteCharAttr(ch, State().attribute);
      if (++m.cursorColumn >= ScreenColumns()) {
        m.cursorColumn = 0;
        NewLine();
      }
      break;
  }
}

void Emit(uint8_t ch) {
  ConsoleState& s = State();
  if (s.device) {
    char c = static_cast<char>(ch);
    s.device->WriteBytes(std::string_view(&c, 1));
    return;
  }
  if (s.route == OutputRoute::kDosStdout) {
    BiosTeletype(ch, kDosGraphicsColour);
  } else {
    CrtWrite(ch);
  }
}

// Reads one line with echo into the input buffer (Backspace edits, Enter ends).
void FillLine() {
  ConsoleState& s = State();
  s.line.clear();
  s.position = 0;
  if (s.device) {
    std::string typed;
    if (!s.device->ReadLine(typed)) typed.clear();
    s.line = typed + "\r\n";
    return;
  }
  std::string typed;
  for (;;) {
    uint8_t ch = GetKey();
    if (ch == 0) {  // extended keys do not edit the line
      GetKey();
      continue;
    }
    if (ch == 13) break;
    if (ch == 8) {
      if (!typed.empty()) {
        typed.pop_back();
        Emit(8);
        Emit(' ');
        Emit(8);
      }
      continue;
    }
    if (ch == 27 || ch == 10) continue;
    if (typed.size() >= 127) continue;  // the run-time's line buffer holds 127 characters
    typed.push_back(static_cast<char>(ch));
    Emit(ch);
  }
  Emit(13);
  Emit(10);
  s.line = typed + "\r\n";
}

int PeekInput() {
  ConsoleState& s = State();
  if (s.position >= s.line.size()) FillLine();
  return static_cast<uint8_t>(s.line[s.position]);
}

}  // namespace

void InitConsole() {
  ConsoleState& s = State();
  const Machine& m = TheMachine();
  s.attribute = m.textMemory[(m.cursorRow * kTextColumns + m.cursorColumn) * 2 + 1] & 0x7F;
  s.route = OutputRoute::kDirectVideo;
  s.line.clear();
  s.position = 0;
}

void SetOutputRoute(OutputRoute route) {
  State().route = route;
}
OutputRoute CurrentOutputRoute() {
  return State().route;
}
uint8_t TextAttribute() {
  return State().attribute;
}
void SetTextAttribute(uint8_t attribute) {
  State().attribute = attribute;
}

void SetTextColour(int colour) {
  uint8_t& a = State().attribute;
  if (colour & 0x10) {
    a = static_cast<uint8_t>((a & 0x70) | (colour & 0x0F) | 0x80);
  } else {
    a = static_cast<uint8_t>((a & 0x70) | (colour & 0x0F));
  }
}

void PlaceCursor(int column, int row) {
  if (ConsoleDevice* d = State().device) {
    d->PlaceCursor(column, row);
    return;
  }
  if (column < 1 || column > kTextColumns || row < 1 || row > kTextRows) return;
  BiosSetCursor(column - 1, row - 1);
}

int CursorColumn() {
  if (ConsoleDevice* d = State().device) return d->Column();
  return TheMachine().cursorColumn + 1;
}

int CursorRow() {
  if (ConsoleDevice* d = State().device) return d->Row();
  return TheMachine().cursorRow + 1;
}

void ClearScreen() {
  CheckBreak();
  if (ConsoleDevice* d = State().device) {
    d->ClearScreen();
    return;
  }
  BiosScrollUp(0, State().attribute, 0, 0, kTextRows - 1, kTextColumns - 1);
  BiosSetCursor(0, 0);
}

void ClearToLineEnd() {
  if (ConsoleDevice* d = State().device) {
    d->ClearToLineEnd();
    return;
  }
  const Machine& m = TheMachine();
  BiosScrollUp(0, State().attribute, m.cursorRow, m.cursorColumn, m.cursorRow, kTextColumns - 1);
}

void DeleteLine() {
  if (ConsoleDevice* d = State().device) {
    d->DeleteLine();
    return;
  }
  BiosScrollUp(1, State().attribute, TheMachine().cursorRow, 0, kTextRows - 1, kTextColumns - 1);
}

void WriteText(std::string_view text) {
  CheckBreak();
  if (ConsoleDevice* d = State().device) {
    d->WriteBytes(text);
    return;
  }
  for (char c : text) Emit(static_cast<uint8_t>(c));
}

void WriteChar(uint8_t ch) {
  CheckBreak();
  Emit(ch);
}

void WriteNumber(long value, int width) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%*ld", width, value);
  WriteText(digits);
}

void WriteLine(std::string_view text) {
  WriteText(text);
  WriteText("\r\n");
}

void WriteFailureLine(std::string_view text, std::string_view detail) {
  WriteLine(text);
  std::string message(text);
  if (!detail.empty()) message += std::string(" (") + std::string(detail) + ")";
  ReportOnStandardError(message);
}

void FlushOutput() {
  if (ConsoleDevice* d = State().device) d->Flush();
}

int ReadNumber(const char* place) {
  CheckBreak();
  ConsoleState& s = State();
  // Blanks and line ends before the number are skipped, reading further lines as needed.
  for (;;) {
    int c = PeekInput();
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++s.position;
      continue;
    }
    break;
  }
  std::string word;
  while (s.position < s.line.size()) {
    char c = s.line[s.position];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') break;
    word.push_back(c);
    ++s.position;
  }
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  long value = 0;
  bool any = false;
  if (i < word.size() && word[i] == '$') {  // the run-time also reads $hex
    for (++i; i < word.size(); ++i) {
      char c = word[i];
      int d = (c >= '0' && c <= '9')   ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                       : -1;
      if (d < 0 || value > 0xFFFF) RuntimeError(106, place);
      value = value * 16 + d;
      any = true;
    }
    if (value > 0xFFFF) RuntimeError(106, place);
    if (value > 0x7FFF) value -= 0x10000;
  } else {
    for (; i < word.size(); ++i) {
      char c = word[i];
      if (c < '0' || c > '9') RuntimeError(106, place);
      value = value * 10 + (c - '0');
      if (value > 32768) RuntimeError(106, place);
      any = true;
    }
    if (negative) value = -value;
    if (value > 32767) RuntimeError(106, place);
  }
  if (!any) RuntimeError(106, place);
  return static_cast<int>(value);
}

uint8_t ReadChar() {
  CheckBreak();
  ConsoleState& s = State();
  int c = PeekInput();
  // At the end of the line the read gives CR and stays there, as the run-time does.
  if (c != '\r') ++s.position;
  return static_cast<uint8_t>(c);
}

void DropRestOfLine() {
  ConsoleState& s = State();
  if (s.position >= s.line.size()) FillLine();
  s.line.clear();
  s.position = 0;
}

uint8_t ReadKeyNoEcho() {
  if (ConsoleDevice* d = State().device) return d->ReadKey();
  return GetKey();
}

void RuntimeError(int code, const std::string& place) {
  char number[8];
  std::snprintf(number, sizeof number, "%03d", code);
  std::string message = std::string("Runtime error ") + number + " at " + place + ".";
  WriteLine(message);
  // The window closes with the program, so say it where the user started it too.
  std::fprintf(stderr, "%s\n", message.c_str());
  throw ProgramEnd{code};
}

void UseConsoleDevice(ConsoleDevice* device) {
  State().device = device;
}
bool ConsoleShowsAScreen() {
  ConsoleDevice* d = State().device;
  return !d || d->ShowsAScreen();
}

}  // namespace platform
