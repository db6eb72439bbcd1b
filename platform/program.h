// The ends of the program. Every end unwinds to the entry point as a ProgramEnd, which only
// the entry point catches, so files are closed on the way and the music can be stopped there.
#pragma once
#if !ZEPHYR_LINKS_ZCORE
#error "platform/program.h is zcore's: link zcore to include it"
#endif
#include <string>
#include <string_view>

namespace platform {

struct ProgramEnd {
  int exitCode;
};

[[noreturn]] void EndProgram(int code);

// The program's name for its messages on standard error ("zephyr", "zunzip").
void SetProgramName(std::string_view name);
// "NAME: MESSAGE" on standard error: the window closes with the program, and a failure it
// showed must still be readable where the program was started.
void ReportOnStandardError(std::string_view message);

}  // namespace platform
