// The DOS process: program parameters and child programs (the built-in command interpreter).
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <vector>

#include "platform/change_journal.h"
#include "platform/dos.h"
#include "platform/dos_names.h"
#include "platform/dos_state.h"

namespace platform {
using namespace dos_detail;

void SetProgramParameters(int argc, char** argv) {
  auto& p = State().params;
  p.assign(argv, argv + argc);
}

int ParamCount() {
  auto& p = State().params;
  return p.empty() ? 0 : static_cast<int>(p.size()) - 1;
}

std::string ParamStr(int index) {
  auto& p = State().params;
  if (index < 0 || index >= static_cast<int>(p.size())) return "";
  return p[index];
}

bool CommandInterpreterPresent() {
  return State().commandInterpreter;
}

void SetCommandInterpreterPresent(bool present) {
  State().commandInterpreter = present;
}

int RunCommandInterpreter(const std::string& tail);  // command.cpp

int RunChild(const std::string& path, const std::string& tail) {
  DosState& s = State();
  std::string expanded = ExpandPath(path);
  if (expanded != "C:\\COMMAND.COM" || !CommandInterpreterPresent()) {
    s.lastChildError = kErrFileNotFound;
  } else if (FreeMemoryBytes() < 4096) {
    s.lastChildError = kErrNotEnoughMemory;
  } else {
    RunCommandInterpreter(tail);
    s.lastChildError = 0;
  }
  return s.lastChildError;
}

int LastChildError() {
  return State().lastChildError;
}

}  // namespace platform
