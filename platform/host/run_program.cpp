// The one entry point of every program of ours: the settings read once, the machine powered
// on, the host made, the program run, and every end of it caught here.
#include <cstdio>
#include <cstdlib>

#include "platform/command.h"
#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/machine.h"
#include "platform/program.h"

namespace host {

int RunProgram(int argc, char** argv, const Program& program) {
  std::string error;
  Settings settings;
  if (!ReadSettings([](const char* name) { return std::getenv(name); }, settings, error)) {
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return kExitBadSetting;
  }
  SetSettings(settings);
  platform::SetProgramName(program.name);
  if (program.prepare && !program.prepare(settings, error)) {
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return 2;
  }
  platform::SetProgramParameters(argc, argv);
  if (settings.dosMemory != 0) platform::SetDosMemoryBytes(settings.dosMemory);
  platform::SetCommandInterpreterPresent(settings.commandInterpreter);
  platform::ResetMachine();

  std::unique_ptr<Host> made = program.makeHost(settings, error);
  if (!made) {
    if (!error.empty()) std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return 2;
  }
  Install(std::move(made));
  int code = 0;
  try {
    code = program.main();
  } catch (const platform::ProgramEnd& end) {
    code = end.exitCode;
  }
  // The host's last look (the exit screenshot) may itself end a script: nothing escapes.
  try {
    Current().OnExit(code);
  } catch (const platform::ProgramEnd&) {
  }
  Install(nullptr);
  return code;
}

}  // namespace host
