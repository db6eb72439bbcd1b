#include "export/run_magazine.h"

#include "platform/host/host.h"
#include "platform/key_buffer.h"
#include "platform/music.h"
#include "shell/startup.h"

namespace exporter {
namespace {

// The host of the run about to start: the entry point makes hosts from plain functions.
host::ScriptRunner* nextScript = nullptr;

std::unique_ptr<host::Host> MakeExportHost(const host::Settings&, std::string&) {
  return host::MakeHeadlessHost(std::move(*nextScript));
}

}  // namespace

int RunMagazine(host::ScriptRunner&& script, const std::string& programName) {
  // The magazine's own command line is the extractor's: it gets none from the export.
  std::string name = programName;
  char* argv[] = {name.data(), nullptr};
  nextScript = &script;
  platform::ClearKeyBuffer();
  int code = host::RunProgram(1, argv, {"zephyr-export", MakeExportHost, [] {
                                          platform::TuneStopper stopTune;
                                          shell::Start();
                                          return 0;
                                        }});
  nextScript = nullptr;
  return code;
}

}  // namespace exporter
