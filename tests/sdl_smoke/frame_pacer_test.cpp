// The window's pacing, run on a simulated clock: a loop that draws and then waits, as the menu
// does, shown at a refresh rate. Whatever the pass and the refresh, each refresh must show the
// picture as the program has it then (no frame lost, none stale), the window must not present
// faster than it refreshes, and the host must wake no more often than it has to.
#include "platform/host/sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace host::sdl {
namespace {

constexpr uint64_t kRunUs = 2000000;

// A program that draws pass after pass (each pass a new picture) with a wait between them.
class SimulatedLoop final : public PacedHost {
 public:
  SimulatedLoop(uint64_t frameUs, uint64_t oversleepUs)
      : pacer_(frameUs), oversleepUs_(oversleepUs) {}

  void Run(uint32_t passMs) {
    while (now_ < kRunUs) {
      ++drawn_;
      drawnAt_.push_back(now_);
      pacer_.Wait(passMs, *this);
    }
  }

  struct Shown {
    uint64_t atUs;
    int passes;  // how many passes the picture shows
  };
  const std::vector<Shown>& Frames() const { return frames_; }
  int Wakes() const { return wakes_; }
  // When each pass was drawn.
  const std::vector<uint64_t>& DrawnAt() const { return drawnAt_; }

  uint64_t NowUs() override { return now_; }
  void SleepUntilUs(uint64_t us) override {
    if (us > now_) now_ = us + oversleepUs_;
    ++wakes_;
  }
  void Serve() override {
    if (drawn_ == shownPasses_ || !pacer_.MayPresent(now_)) return;
    shownPasses_ = drawn_;
    pacer_.Presented(now_);
    frames_.push_back({now_, drawn_});
  }
  bool Closing() override { return false; }
  uint64_t LongWaitWakeUs(uint64_t, uint64_t deadline) override { return deadline; }

 private:
  FramePacer pacer_;
  uint64_t oversleepUs_;
  uint64_t now_ = 0;
  int drawn_ = 0;
  int shownPasses_ = 0;
  int wakes_ = 0;
  std::vector<Shown> frames_;
  std::vector<uint64_t> drawnAt_;
};

// No pass runs early, and none later than the refresh it was held to (and the late clock).
void ExpectPassesOnTime(const std::vector<uint64_t>& drawnAt, uint32_t passMs, uint64_t lateUs) {
  for (size_t k = 0; k < drawnAt.size(); ++k) {
    uint64_t due = k * passMs * 1000;
    ASSERT_GE(drawnAt[k], due) << "pass " << k + 1 << " ran early";
    ASSERT_LE(drawnAt[k], due + lateUs) << "pass " << k + 1 << " ran late";
  }
}

struct PaceCase {
  uint32_t passMs;
  int refreshHz;
};

void PrintTo(const PaceCase& c, std::ostream* out) {
  *out << c.passMs << " ms passes at " << c.refreshHz << " Hz";
}

std::string PaceCaseName(const testing::TestParamInfo<PaceCase>& info) {
  return std::to_string(info.param.passMs) + "msPassesAt" + std::to_string(info.param.refreshHz) +
         "Hz";
}

class Pacing : public testing::TestWithParam<PaceCase> {};

TEST_P(Pacing, EachRefreshShowsThePictureAsItStandsThen) {
  const PaceCase& c = GetParam();
  uint64_t frameUs = 1000000 / static_cast<uint64_t>(c.refreshHz);
  SimulatedLoop loop(frameUs, 0);
  loop.Run(c.passMs);
  const auto& frames = loop.Frames();
  ASSERT_FALSE(frames.empty());
  // How many passes a program that keeps its time exactly has drawn at a moment.
  auto passesAt = [&](uint64_t us) { return static_cast<int>(us / (c.passMs * 1000) + 1); };
  std::vector<bool> shown(static_cast<size_t>(passesAt(kRunUs)) + 2, false);
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i) + " at " + std::to_string(frames[i].atUs) + " us");
    EXPECT_EQ(frames[i].passes, passesAt(frames[i].atUs)) << "a stale picture";
    if (i > 0) {
      EXPECT_GT(frames[i].atUs / frameUs, frames[i - 1].atUs / frameUs)
          << "two frames in one refresh";
    }
    shown[static_cast<size_t>(frames[i].passes)] = true;
  }
  // What each refresh of the run would show is among what the window showed.
  for (uint64_t tick = 0; tick + frameUs < kRunUs; tick += frameUs)
    EXPECT_TRUE(shown[static_cast<size_t>(passesAt(tick))])
        << "the picture of pass " << passesAt(tick) << " (at the refresh of " << tick
        << " us) never went out";
  // One wake-up a pass or one a refresh, whichever is fewer.
  int passes = static_cast<int>(kRunUs / (c.passMs * 1000));
  int refreshes = static_cast<int>(kRunUs / frameUs);
  EXPECT_LE(loop.Wakes(), std::min(passes, refreshes) + 2);
  ExpectPassesOnTime(loop.DrawnAt(), c.passMs, frameUs);
}

TEST_P(Pacing, ALateClockDoesNotSlowTheLoopDown) {
  const PaceCase& c = GetParam();
  uint64_t frameUs = 1000000 / static_cast<uint64_t>(c.refreshHz);
  // Every sleep ends 300 us late, as a busy desktop's may.
  SimulatedLoop loop(frameUs, 300);
  loop.Run(c.passMs);
  ExpectPassesOnTime(loop.DrawnAt(), c.passMs, frameUs + 300);
  const auto& frames = loop.Frames();
  for (size_t i = 1; i < frames.size(); ++i) {
    EXPECT_GT(frames[i].atUs / frameUs, frames[i - 1].atUs / frameUs)
        << "two frames in one refresh";
  }
}

const PaceCase kPaceCases[] = {
    {10, 70},  // the menu with the tune, on a VGA-rate display
    {20, 70},  // the silent menu
    {10, 60}, {20, 60}, {5, 60}, {1, 70}, {15, 70}, {40, 70}, {10, 144}, {16, 75},
};
INSTANTIATE_TEST_SUITE_P(FramePacer, Pacing, testing::ValuesIn(kPaceCases), PaceCaseName);

}  // namespace
}  // namespace host::sdl
