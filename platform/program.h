// The ends of the program. Every end unwinds to the entry point as a ProgramEnd, which only
// the entry point catches, so files are closed on the way and the music can be stopped there.
#pragma once
#include <string>

namespace platform {

struct ProgramEnd {
  int exitCode;
};

[[noreturn]] void EndProgram(int code);
// "Runtime error NNN at PLACE." on the console, then the end with that code.
[[noreturn]] void RuntimeError(int code, const std::string& place);

}  // namespace platform
