/*
 * Runs the export in a forked child while the parent passes stop signals on, waits, and turns the
 * child's end into an exit code. HoldStopSignals blocks the signals first; RunGuarded unblocks
 * them on each side of the fork once that side's handling is set. If a signal ends the child, the
 * parent removes the folders.
 */
#include "export/interrupt_guard.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "export/output_folder.h"

namespace exporter {
namespace {

volatile sig_atomic_t child = 0;
constexpr int kPassedOn[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void PassOn(int signal) {
  if (child > 0) kill(child, signal);
}

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kPassedOn) sigaddset(&set, s);
  return set;
}

void ReleaseStopSignals() {
  const sigset_t set = StopSignals();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace

void HoldStopSignals() {
  const sigset_t set = StopSignals();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

int RunGuarded(const std::function<int()>& work, const std::vector<std::string>& leftovers) {
  // Empties the stdio buffers, or the child would inherit a copy and the same text could appear
  // twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {  // no child to be had: the work runs here, unguarded
    ReleaseStopSignals();
    return work();
  }
  if (pid == 0) {
    for (int s : kPassedOn) signal(s, SIG_DFL);
    ReleaseStopSignals();
    std::fflush(nullptr);
    _exit(work() & 0xFF);
  }
  child = pid;
  struct sigaction action = {};
  action.sa_handler = PassOn;
  sigemptyset(&action.sa_mask);
  for (int s : kPassedOn) sigaction(s, &action, nullptr);
  // What came while the folders were being made goes to the child now.
  ReleaseStopSignals();
  int status = 0;
  // A forwarded signal interrupts the wait with EINTR, so it is started again until the child has
  // ended.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  child = 0;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  for (const std::string& folder : leftovers) RemoveFolder(folder);
  const int signal = WIFSIGNALED(status) ? WTERMSIG(status) : SIGTERM;
  std::fprintf(stderr, "\nzephyr-export: stopped by signal %d; nothing was written\n", signal);
  // Ctrl-C, signal 2, gives 130.
  return 128 + signal;
}

}  // namespace exporter
