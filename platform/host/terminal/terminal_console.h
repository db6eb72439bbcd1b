// zunzip's console: the host terminal in place of the emulated screen. The console functions
// of platform/console.h go here once the terminal host has given it to UseConsoleDevice.
#pragma once
#if !ZEPHYR_LINKS_ZHOST_TERMINAL
#error \
    "platform/host/terminal/terminal_console.h is zhost_terminal's: link zhost_terminal to include it"
#endif
#include "platform/console.h"

namespace host::terminal {

// The one terminal console of the process (on standard input and output).
platform::ConsoleDevice& TerminalConsole();

}  // namespace host::terminal
