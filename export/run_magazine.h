// One run of the magazine in this process, from the start-up to its end, on the headless host
// with the given script. Returns the magazine's exit code.
#pragma once
#include <string>

#include "platform/host/script.h"

namespace exporter {

int RunMagazine(host::ScriptRunner&& script, const std::string& programName);

}  // namespace exporter
