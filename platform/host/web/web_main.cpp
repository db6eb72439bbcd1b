// The magazine in the browser: the same program as zephyr, on the page's host.
#include "platform/host/host.h"
#include "platform/music.h"
#include "shell/startup.h"

namespace host {
std::unique_ptr<Host> MakeWebHost(const Settings& settings, std::string& error);
}

int main(int argc, char** argv) {
  return host::RunProgram(argc, argv, {"zephyr", host::MakeWebHost, [] {
                                         platform::TuneStopper stopTune;
                                         shell::Start();
                                         return 0;
                                       }});
}
