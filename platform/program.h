// The ends of the program. Every end unwinds to the entry point as a ProgramEnd, which only
// main catches, so the music is stopped and files are closed on the way.
#pragma once
#include <string>

namespace platform {

struct ProgramEnd {
  int exitCode;
};

[[noreturn]] void EndProgram(int code);
// "Runtime error NNN at PLACE." on the console, then the end with that code.
[[noreturn]] void RuntimeError(int code, const std::string& place);

// Run by main once a ProgramEnd has arrived: stops the music.
void FinishProgram();

}  // namespace platform
