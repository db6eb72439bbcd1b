// When the window's waits end and when its frames may go out: arithmetic over the host's clock
// in microseconds, apart from SDL, so that a test can run a paced loop through it.
//
// Frames go out on a fixed grid of the refresh (the VGA's 70 Hz, or the monitor's when it is
// slower), at most one a refresh. A menu that redraws every 10 ms would then draw pictures that
// no refresh shows; its waits are held to the next refresh instead, and the passes due by then
// run one after the other when it comes, so each refresh shows the picture as the program has
// it at that moment, with one wake-up a refresh instead of one a pass.
#pragma once
#include <cstdint>

namespace host::sdl {

// What a wait needs of the host around it.
class PacedHost {
 public:
  virtual uint64_t NowUs() = 0;
  virtual void SleepUntilUs(uint64_t us) = 0;
  // Events, the script and the picture: everything that is due now.
  virtual void Serve() = 0;
  // The window was closed: a wait ends at once.
  virtual bool Closing() = 0;
  // When a long wait that is due at `deadline` next has something to do (events to read, a
  // frame or the script due).
  virtual uint64_t LongWaitWakeUs(uint64_t now, uint64_t deadline) = 0;

 protected:
  ~PacedHost() = default;
};

class FramePacer {
 public:
  // A wait this short sleeps right through: what falls due meanwhile is served when it ends, a
  // few milliseconds late at most.
  static constexpr uint32_t kShortWaitMs = 20;

  explicit FramePacer(uint64_t frameUs) : frameUs_(frameUs) {}
  void SetFrameUs(uint64_t frameUs) { frameUs_ = frameUs; }

  // The first moment the next frame may go out: the refresh after the last one's (0 before
  // the first frame).
  uint64_t NextFrameUs() const {
    return presentedOnce_ ? (lastPresentUs_ / frameUs_ + 1) * frameUs_ : 0;
  }
  bool MayPresent(uint64_t now) const { return now >= NextFrameUs(); }
  void Presented(uint64_t now) {
    lastPresentUs_ = now;
    presentedOnce_ = true;
  }

  // Lets `ms` milliseconds pass, serving the host meanwhile.
  void Wait(uint32_t ms, PacedHost& host);

 private:
  uint64_t frameUs_;
  uint64_t lastPresentUs_ = 0;
  bool presentedOnce_ = false;
  uint64_t lastDeadlineUs_ = 0;
  bool catchingUp_ = false;  // a short wait was held to the next refresh: passes run late
};

}  // namespace host::sdl
