// An export stopped half-way (Ctrl-C, a kill, a closed terminal) must leave nothing behind:
// the work runs in a child process and this one removes its folders if it dies by a signal.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace exporter {

// Holds back the signals that stop an export until RunGuarded has its child: call it before
// making the folders that RunGuarded is to clean up.
void HoldStopSignals();

// Runs `work` in a child and returns its exit code. When the child is ended by a signal, the
// `leftovers` are removed and the result is 128 plus the signal's number. A signal sent to
// this process is passed on to the child.
int RunGuarded(const std::function<int()>& work, const std::vector<std::string>& leftovers);

}  // namespace exporter
