/*
 * Keeps the program's name for error messages and ends the program by throwing.
 */
#include "platform/program.h"

#include <cstdio>
#include <string>

namespace platform {

namespace {
std::string& Name() {
  static std::string name = "zephyr";
  return name;
}
}  // namespace

void SetProgramName(std::string_view name) {
  Name() = name;
}

void ReportOnStandardError(std::string_view message) {
  // The explicit length is needed because a string_view may lack a terminating zero.
  std::fprintf(stderr, "%s: %.*s\n", Name().c_str(), static_cast<int>(message.size()),
               message.data());
}

void EndProgram(int code) {
  throw ProgramEnd{code};
}

}  // namespace platform
