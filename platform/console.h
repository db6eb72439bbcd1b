// The console library: text attribute, cursor, writes with three output routes, line input
// with echo and the run-time's read rules. Rows and columns are 1-based, 80x25.
#pragma once
#if !ZEPHYR_LINKS_ZCONSOLE
#error "platform/console.h is zconsole's: link zconsole to include it"
#endif
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class OutputRoute {
  kDirectVideo,  // straight into text memory (from the start)
  kVideoBios,    // through the video BIOS (from the first menu loop on)
  kDosStdout,    // through DOS's standard output (once the extractor re-opened it)
};

// Standard input and output become the console; the attribute is the one under the cursor
// with the blink bit cleared; output goes straight into text memory.
void InitConsole();
void SetOutputRoute(OutputRoute route);
OutputRoute CurrentOutputRoute();

uint8_t TextAttribute();
void SetTextAttribute(uint8_t attribute);
// 0-15 set the foreground; 16-31 set colour-16 and the blink bit; the background stays.
void SetTextColour(int colour);

void PlaceCursor(int column, int row);  // ignored off the screen
int CursorColumn();
int CursorRow();
void ClearScreen();     // all blank in the attribute, cursor at (1, 1)
void ClearToLineEnd();  // from the cursor to the end of its row, in the attribute
void DeleteLine();      // the cursor's row goes, the rows below move up, a blank row enters

void WriteText(std::string_view text);  // CP437 bytes
void WriteChar(uint8_t ch);
void WriteNumber(long value, int width = 0);  // right-aligned in `width` columns
void WriteLine(std::string_view text = {});   // text, then a line end
// A failure the reader is shown: the line as WriteLine writes it, and the same on standard
// error with `detail` (what failed, where) added, since the window closes with the program.
void WriteFailureLine(std::string_view text, std::string_view detail = {});
void FlushOutput();

// Line input with echo (Backspace edits, Enter ends). ReadNumber skips blanks and line ends,
// stops at a blank or line end and raises run-time error 106 when no whole number stands
// there; ReadChar takes the next character (CR at the end of a line); DropRestOfLine ends
// the read (Pascal's ReadLn).
int ReadNumber(const char* place);
uint8_t ReadChar();
void DropRestOfLine();

// "Runtime error NNN at PLACE." on the console and on standard error, then the end of the
// program with that code.
[[noreturn]] void RuntimeError(int code, const std::string& place);

// A key read straight from the keyboard (no echo, no Enter), for the extractor's question:
// the ASCII code, or 0 for an extended key whose scan code stays pending.
uint8_t ReadKeyNoEcho();

// A text device the console can write to and read from in place of the emulated screen and
// keyboard: zunzip's host terminal (platform/host/terminal). Rows and columns are 1-based.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  virtual void WriteBytes(std::string_view cp437) = 0;  // CR and LF as the console takes them
  virtual void PlaceCursor(int column, int row) = 0;
  virtual int Column() = 0;
  virtual int Row() = 0;
  virtual void ClearScreen() = 0;
  virtual void ClearToLineEnd() = 0;
  virtual void DeleteLine() = 0;
  virtual void Flush() = 0;
  // One key without echo and without Enter; 0 at the end of input.
  virtual uint8_t ReadKey() = 0;
  // One line for the console's line reads (without its line end); false at the end of input.
  virtual bool ReadLine(std::string& line) = 0;
  // False where what is shown cannot be taken back (a pipe, a log file).
  virtual bool ShowsAScreen() = 0;
};

// The console on `device` from now on; nullptr gives it back to the emulated screen.
void UseConsoleDevice(ConsoleDevice* device);
// Whether what the console shows can be overwritten in place (a percentage counting up): on
// the emulated screen always, on a device when it shows a screen.
bool ConsoleShowsAScreen();

}  // namespace platform
