#include "platform/host/sdl/frame_pacer.h"

namespace host::sdl {

void FramePacer::Wait(uint32_t ms, PacedHost& host) {
  uint64_t start = host.NowUs();
  // A paced loop that is back soon after its last deadline keeps to its schedule, so the
  // rounding of each sleep does not add up over many waits; while it catches up after a wait
  // held to the next refresh, "soon" is anything within that refresh.
  uint64_t slack = catchingUp_ ? frameUs_ + 1000 : 1000;
  if (start >= lastDeadlineUs_ && start - lastDeadlineUs_ < slack) start = lastDeadlineUs_;
  uint64_t deadline = start + uint64_t{ms} * 1000;
  lastDeadlineUs_ = deadline;
  // A pass that fell due while the wait before it was held goes on at once; the picture goes
  // out when the loop has caught up, as it stands then.
  if (catchingUp_ && ms > 0 && host.NowUs() >= deadline) return;
  catchingUp_ = false;
  for (;;) {
    host.Serve();
    uint64_t now = host.NowUs();
    // A closed window need not sit out the rest of a long wait.
    if (now >= deadline || host.Closing()) return;
    uint64_t wake = deadline;
    if (ms > kShortWaitMs) {
      wake = host.LongWaitWakeUs(now, deadline);
    } else if (deadline < NextFrameUs()) {
      // The loop presented in this refresh and would end its pass before the next one.
      wake = NextFrameUs();
      catchingUp_ = true;
    }
    if (wake > now) host.SleepUntilUs(wake);
    if (catchingUp_) return;
  }
}

}  // namespace host::sdl
