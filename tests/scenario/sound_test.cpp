// What would be heard, through the headless host's WAV: the three sound choices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "scenario.h"

namespace {

using scenario::Magazine;

struct Level {
  double rms = 0;
  int peak = 0;
};

Level Measure(const std::vector<int16_t>& wav, size_t from, size_t to) {
  Level l;
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i < to && i < wav.size(); ++i, ++n) {
    sum += double(wav[i]) * wav[i];
    l.peak = std::max(l.peak, std::abs(int(wav[i])));
  }
  l.rms = n ? std::sqrt(sum / n) : 0;
  return l;
}

std::vector<int16_t> Listen(const char* choice) {
  scenario::Options o;
  o.wav = true;
  Magazine run(std::string("type ") + choice + "\\n\nwait 900\n", o);
  EXPECT_EQ(run.exitCode(), 124) << run.stderrText();
  return run.Wav();
}

TEST(Sound, TheSoundBlasterPlaysFromTheStartWithoutClipping) {
  std::vector<int16_t> wav = Listen("1");
  ASSERT_GE(wav.size(), 8000u);  // 10,000 samples a second
  Level start = Measure(wav, 0, 1000), all = Measure(wav, 0, wav.size());
  EXPECT_GT(start.rms, 300) << "the tune starts at once";
  EXPECT_GT(all.rms, 1000);
  EXPECT_LT(all.peak, 32000);
}

TEST(Sound, ThePcSpeakerIsCoarserAndNoLouder) {
  std::vector<int16_t> blaster = Listen("1"), speaker = Listen("2");
  ASSERT_EQ(blaster.size(), speaker.size());
  Level b = Measure(blaster, 0, blaster.size()), s = Measure(speaker, 0, speaker.size());
  EXPECT_GT(s.rms, 500);
  EXPECT_LE(s.rms, b.rms);
  EXPECT_NE(blaster, speaker);
}

TEST(Sound, NoSoundIsSilence) {
  std::vector<int16_t> wav = Listen("3");
  ASSERT_GE(wav.size(), 8000u);
  EXPECT_EQ(Measure(wav, 0, wav.size()).peak, 0);
}

// A WAV file that cannot be written whole (a full device takes nothing) is said on standard
// error, at its opening or at its end, and the run ends as it would have.
TEST(Sound, AWavFileThatCannotBeWrittenIsSaid) {
  const struct {
    const char* path;
    const char* said;
  } kCases[] = {
      {"/dev/full", "zephyr: cannot write /dev/full"},
      {"/nonexistent/run.wav", "zephyr: cannot write /nonexistent/run.wav"},
  };
  for (const auto& c : kCases) {
    scenario::Options o;
    o.environment = {std::string("ZEPHYR_WAV=") + c.path};
    Magazine run("type 1\\n\nwait 300\n", o);
    EXPECT_EQ(run.exitCode(), 124) << c.path << ": " << run.stderrText();
    EXPECT_NE(run.stderrText().find(c.said), std::string::npos) << run.stderrText();
  }
}

}  // namespace
