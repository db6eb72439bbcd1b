// Runs zunzip's front over one archive of arbitrary bytes: every header, decoder and message
// path through the DOS files and the console, with zunzip's rules, in a fresh empty folder so that
// no overwrite question waits for a key (and standard input is empty, so one that comes is answered
// at once).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "extract/extract.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/host/terminal/terminal_console.h"
#include "platform/program.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Drive C: is a fresh folder of its own from now on: the working directory, so that the
  // harness itself keeps no state.
  char pattern[] = "/tmp/zextract-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  if (chdir(pattern) != 0) std::abort();
  // The extractor talks a lot; the fuzzer's own report goes to standard error.
  int devNull = open("/dev/null", O_RDWR);
  dup2(devNull, 0);
  dup2(devNull, 1);
  char program[] = "zunzip";  // the parameters are copied
  char* argv[] = {program, program};
  platform::SetProgramParameters(1, argv);
  platform::UseConsoleDevice(&host::terminal::TerminalConsole());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each run gets an empty output folder below drive C:, removed again after it.
  const std::string folder = "R";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  std::string archive = folder + "/IN.ZIP";
  if (FILE* f = std::fopen(archive.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  char program[] = "zunzip";
  std::string outArg = folder;
  char* argv[] = {program, program, outArg.data()};
  platform::SetProgramParameters(3, argv);
  try {
    extract::ConsoleOptions options;
    options.dataEnd = extract::DataEndRule::kStop;
    options.keepMemberLines = true;
    options.reportDamage = true;
    extract::ExtractOnConsole(folder + "\\IN.ZIP", options);
  } catch (const platform::ProgramEnd&) {
    // A fatal stop or a run-time error: the program's ordinary end.
  }
  platform::FlushOutput();
  std::filesystem::remove_all(folder);
  return 0;
}
