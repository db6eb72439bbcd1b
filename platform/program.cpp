#include "platform/program.h"

#include <cstdio>

#include "platform/console.h"

namespace platform {

void EndProgram(int code) {
  throw ProgramEnd{code};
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

}  // namespace platform
