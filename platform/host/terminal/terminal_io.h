// What zunzip needs of the terminal and the process beyond the console: whether a stream is
// a terminal, a password read without echo, the interrupt key, and names in other code pages.
#pragma once
#if !ZEPHYR_LINKS_ZHOST_TERMINAL
#error "platform/host/terminal/terminal_io.h is zhost_terminal's: link zhost_terminal to include it"
#endif
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace host::terminal {

enum class StdStream { kIn, kOut, kErr };
bool IsTerminal(StdStream s);

// Writes `prompt` to the terminal and reads a line from it with echo off. Nothing when there
// is no terminal, the input ended or the reading was interrupted.
std::optional<std::string> ReadPassword(const std::string& prompt);

// From now on Ctrl-C (and a termination request) only raises a flag that Interrupted() reads,
// so the program can remove what it was writing and end with its own code.
void CatchInterrupts();
bool Interrupted();

// A converter from the code page `name` (as iconv names them: CP850, CP866, ...) to UTF-8;
// empty result from it: the bytes do not convert. Null, with `error` set, when the system
// does not know the code page.
std::function<std::string(std::string_view)> MakeCharsetDecoder(const std::string& name,
                                                                std::string* error);

}  // namespace host::terminal
