/*
 * Routes three end signals to one handler, which chooses by whether an earlier break is still
 * pending.
 */
#include "platform/host/end_signals.h"

#include <signal.h>

#include <initializer_list>

#include "platform/key_buffer.h"

namespace host {
namespace {

void OnEndSignal(int signal) {
  // The raised signal stays blocked inside its own handler, so it takes effect on return.
  if (platform::BreakPending()) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
    return;
  }
  platform::RequestBreak();
}

}  // namespace

void EndOnSignals() {
  struct sigaction action = {};
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) ::sigaction(signal, &action, nullptr);
}

}  // namespace host
