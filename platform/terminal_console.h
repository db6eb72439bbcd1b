// zunzip's console: the host terminal in place of the emulated screen. The console functions
// of console.h forward here while UseTerminalConsole(true) is in force.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::terminal {

void WriteBytes(std::string_view cp437);  // shown as UTF-8; CR and LF as the console takes them
void PlaceCursor(int column, int row);    // 1-based, as the console's PlaceCursor
int Column();
int Row();
void ClearScreen();
void ClearToLineEnd();
void DeleteLine();
void Flush();
// One key without echo and without Enter (raw mode on a terminal; one byte of standard input
// when it is not a terminal; 0 at end of input).
uint8_t ReadKey();
// One line for the console's line reads (without its line end); false at end of input.
bool ReadLine(std::string& line);
bool OutputIsTerminal();

}  // namespace platform::terminal
