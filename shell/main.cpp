// zephyr: the magazine. Host settings come from the environment (ZEPHYR_HOST, ZEPHYR_SCRIPT,
// ZEPHYR_SHOTS, ZEPHYR_WAV, ZEPHYR_SCALE, ZEPHYR_FULLSCREEN); the command line belongs to the
// extractor, as it always did.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/host/host.h"
#include "platform/machine.h"
#include "platform/music.h"
#include "platform/program.h"
#include "shell/startup.h"

#ifndef ZEPHYR_HAVE_SDL
// A build without the window: headless only.
std::unique_ptr<host::Host> host::MakeSdlHost() {
  return nullptr;
}
#endif

int main(int argc, char** argv) {
  platform::SetProgramParameters(argc, argv);
  platform::ResetMachine();
  const char* which = std::getenv("ZEPHYR_HOST");
  std::unique_ptr<host::Host> h;
  if (which && std::strcmp(which, "headless") == 0) {
    h = host::MakeHeadlessHost();
  } else {
    h = host::MakeSdlHost();
    if (!h) {
      if (which && *which && std::strcmp(which, "sdl") != 0) {
        std::fprintf(stderr, "zephyr: unknown ZEPHYR_HOST \"%s\" (headless or sdl)\n", which);
        return 2;
      }
#ifndef ZEPHYR_HAVE_SDL
      std::fprintf(stderr, "zephyr: built without the window; run with ZEPHYR_HOST=headless\n");
#endif
      return 2;
    }
  }
  host::Install(std::move(h));
  int code = 0;
  try {
    shell::Start();
  } catch (const platform::ProgramEnd& end) {
    code = end.exitCode;
  }
  // Every end of the program, run-time error stops included, silences the tune first.
  platform::MusicStop();
  host::Current().OnExit(code);
  host::Install(nullptr);
  return code;
}
