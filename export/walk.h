// The walk: the real magazine, run in this process through the headless host on a script
// that this program writes as it goes, visiting every screen a reader can reach.
#pragma once
#include <functional>
#include <string>

#include "export/issue.h"

namespace exporter {

// Called with a short note each time a screen has been taken.
using WalkProgress = std::function<void(const Issue& issue, const std::string& note)>;

// Runs the magazine from the working directory, which holds a copy of the disk's data files,
// and fills `issue`. False when the magazine stopped before the walk was done; `error` then
// holds what it said (its screen, or the reason the walk could not go on).
bool WalkMagazine(Issue& issue, std::string& error, const WalkProgress& progress);

}  // namespace exporter
