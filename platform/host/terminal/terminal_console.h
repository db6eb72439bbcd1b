// zunzip's console: the host terminal in place of the emulated screen. The console functions
// of platform/console.h go here once the terminal host has given it to UseConsoleDevice.
#pragma once
#include "platform/console.h"

namespace host::terminal {

// The one terminal console of the process (on standard input and output).
platform::ConsoleDevice& TerminalConsole();

}  // namespace host::terminal
