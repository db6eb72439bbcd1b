// The music kit: what MusicStart reports, what each device sounds like, and the two tunes
// the magazine ships.
#include "platform/music.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace {

namespace fs = std::filesystem;
using platform::MusicStart;

const std::string kDiskDir = ZEPHYR_DISK_DIR;

std::vector<char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<int16_t> Render(double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * platform::MusicOutputRate()));
  // In small blocks, as a sound card's callback asks.
  for (size_t done = 0; done < samples.size(); done += 441) {
    platform::RenderMusic(
        std::span(samples).subspan(done, std::min<size_t>(441, samples.size() - done)));
  }
  return samples;
}

struct Levels {
  double rms = 0.0;
  double peak = 0.0;
};

Levels Measure(const std::vector<int16_t>& samples) {
  Levels levels;
  double sum = 0.0;
  for (int16_t s : samples) {
    double v = s / 32768.0;
    sum += v * v;
    levels.peak = std::max(levels.peak, std::fabs(v));
  }
  levels.rms = samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
  return levels;
}

bool AllSilent(const std::vector<int16_t>& samples) {
  for (int16_t s : samples) {
    if (s != 0) return false;
  }
  return true;
}

// Runs in the test's working directory, which is drive C: for the DOS names; the tunes are
// copied there beside the fixture files, as the magazine finds them beside itself.
class MusicTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"MUSIC.mod", "MUSIC2.mod"}) {
      fs::copy_file(fs::path(kDiskDir) / name, name, fs::copy_options::overwrite_existing);
    }
    WriteFile("NOTAMOD.TXT", "This is a review of a game, not a module.\r\n");
    WriteFile("EMPTY.MOD", "");
    platform::MusicInit();
    platform::MusicVolume(255, 255, 255, 255);
  }
  void TearDown() override { platform::MusicStop(); }

  static int Start(const std::string& name, uint16_t device = platform::kDeviceSoundBlaster,
                   uint8_t repeat = 4) {
    int status = -1;
    MusicStart(status, device, 10000, 0, repeat, name);
    return status;
  }
};

TEST_F(MusicTest, FilesThatCannotBeLoadedGiveStatus1) {
  struct Case {
    const char* name;
    const char* why;
  } cases[] = {
      {"NOSUCH.MOD", "missing"},
      {"NOTAMOD.TXT", "text, not a module"},
      {"EMPTY.MOD", "empty"},
      {".", "a directory"},
  };
  const uint32_t freeBefore = platform::FreeMemoryBytes();
  for (const Case& c : cases) {
    EXPECT_EQ(Start(c.name), platform::kMusicCannotLoad) << c.why;
    EXPECT_FALSE(platform::MusicPlaying()) << c.why;
    EXPECT_EQ(platform::FreeMemoryBytes(), freeBefore) << c.why << ": memory left taken";
  }
  // A failed start leaves the kit free to start a tune.
  EXPECT_EQ(Start("MUSIC.mod"), platform::kMusicPlaying);
}

TEST_F(MusicTest, SecondStartReportsAlreadyPlayingAndChangesNothing) {
  ASSERT_EQ(Start("MUSIC.mod"), platform::kMusicPlaying);
  const uint32_t freeWhilePlaying = platform::FreeMemoryBytes();
  std::vector<int16_t> first = Render(2.0);
  EXPECT_EQ(Start("MUSIC2.mod"), platform::kMusicAlreadyPlaying);
  EXPECT_EQ(Start("NOSUCH.MOD"), platform::kMusicAlreadyPlaying);
  EXPECT_EQ(Start("MUSIC2.mod", platform::kDevicePcSpeaker), platform::kMusicAlreadyPlaying);
  EXPECT_TRUE(platform::MusicPlaying());
  EXPECT_EQ(platform::FreeMemoryBytes(), freeWhilePlaying);

  // The first tune goes on where it was, still on the Sound Blaster: the same as a fresh
  // start of it rendered for as long.
  std::vector<int16_t> next = Render(2.0);
  platform::MusicStop();
  ASSERT_EQ(Start("MUSIC.mod"), platform::kMusicPlaying);
  Render(2.0);
  EXPECT_EQ(next, Render(2.0));
}

TEST_F(MusicTest, NoSoundStartsNothingWhateverTheFile) {
  for (const char* name : {"MUSIC.mod", "NOSUCH.MOD", "NOTAMOD.TXT"}) {
    EXPECT_EQ(Start(name, platform::kDeviceNone), platform::kMusicPlaying) << name;
    EXPECT_FALSE(platform::MusicPlaying()) << name;
    std::vector<int16_t> out(4000, 0x5555);
    platform::RenderMusic(out);
    EXPECT_TRUE(AllSilent(out)) << name;
  }
  // The kit reads the low byte of the device word.
  EXPECT_EQ(Start("MUSIC.mod", 0xFF00 | platform::kDeviceNone), platform::kMusicPlaying);
  EXPECT_FALSE(platform::MusicPlaying());
  // Nothing was left running, so a real start is not "already playing".
  EXPECT_EQ(Start("MUSIC.mod"), platform::kMusicPlaying);
}

TEST_F(MusicTest, StopFreesTheTuneAndIsHarmlessTwice) {
  const uint32_t freeBefore = platform::FreeMemoryBytes();
  ASSERT_EQ(Start("MUSIC2.mod"), platform::kMusicPlaying);
  // The kit holds the module in DOS memory while it plays.
  EXPECT_LE(platform::FreeMemoryBytes() + fs::file_size("MUSIC2.mod"), freeBefore);
  EXPECT_FALSE(AllSilent(Render(3.0)));
  platform::MusicStop();
  platform::MusicStop();
  EXPECT_FALSE(platform::MusicPlaying());
  EXPECT_EQ(platform::FreeMemoryBytes(), freeBefore);
  EXPECT_TRUE(AllSilent(Render(0.5)));
  EXPECT_EQ(Start("MUSIC2.mod"), platform::kMusicPlaying);
}

TEST_F(MusicTest, TooLittleDosMemoryGivesStatus4) {
  const uint32_t size = static_cast<uint32_t>(fs::file_size("MUSIC.mod"));
  const uint32_t freeBytes = platform::FreeMemoryBytes();
  ASSERT_GT(freeBytes, size);
  void* hog = nullptr;
  ASSERT_EQ(platform::AllocateMemory(freeBytes - size + 1, &hog), 0);
  EXPECT_EQ(Start("MUSIC.mod"), platform::kMusicOutOfMemory);
  EXPECT_FALSE(platform::MusicPlaying());
  platform::FreeMemory(hog);
  EXPECT_EQ(Start("MUSIC.mod"), platform::kMusicPlaying);
}

TEST_F(MusicTest, OutputRateIsTheStartsWhilePlaying) {
  EXPECT_EQ(platform::MusicOutputRate(), 10000);
  int status = -1;
  MusicStart(status, platform::kDeviceSoundBlaster, 22050, 0, 4, "MUSIC.mod");
  ASSERT_EQ(status, platform::kMusicPlaying);
  EXPECT_EQ(platform::MusicOutputRate(), 22050);
  platform::MusicStop();
  EXPECT_EQ(platform::MusicOutputRate(), 10000);
}

TEST_F(MusicTest, ChannelVolumesAreHonoured) {
  platform::MusicVolume(0, 0, 0, 0);
  ASSERT_EQ(Start("MUSIC.mod"), platform::kMusicPlaying);
  EXPECT_TRUE(AllSilent(Render(3.0)));
  platform::MusicVolume(255, 255, 255, 255);
  EXPECT_FALSE(AllSilent(Render(3.0)));
}

TEST_F(MusicTest, RepeatFourLoopsAndAnyOtherRepeatEnds) {
  for (uint8_t repeat : {0, 4}) {
    ASSERT_EQ(Start("MUSIC2.mod", platform::kDeviceSoundBlaster, repeat), platform::kMusicPlaying);
    Render(115.0);  // past the end of the tune
    bool sounds = !AllSilent(Render(4.0));
    EXPECT_EQ(sounds, repeat == 4) << "repeat " << int(repeat);
    platform::MusicStop();
  }
}

struct DeviceLevels {
  Levels soundBlaster;
  Levels speaker;
  double difference = 0.0;  // RMS of the sample-by-sample difference
};

DeviceLevels MeasureDevices(const std::string& tune, double seconds) {
  DeviceLevels result;
  std::vector<int16_t> renders[2];
  const uint8_t devices[2] = {platform::kDeviceSoundBlaster, platform::kDevicePcSpeaker};
  for (int i = 0; i < 2; ++i) {
    int status = -1;
    MusicStart(status, devices[i], 10000, 0, 4, tune);
    EXPECT_EQ(status, platform::kMusicPlaying);
    renders[i] = Render(seconds);
    platform::MusicStop();
  }
  result.soundBlaster = Measure(renders[0]);
  result.speaker = Measure(renders[1]);
  double sum = 0.0;
  for (size_t i = 0; i < renders[0].size(); ++i) {
    double d = (renders[0][i] - renders[1][i]) / 32768.0;
    sum += d * d;
  }
  result.difference = std::sqrt(sum / renders[0].size());
  return result;
}

TEST_F(MusicTest, BothDevicesSoundAudibleAndClean) {
  for (const char* tune : {"MUSIC.mod", "MUSIC2.mod"}) {
    SCOPED_TRACE(tune);
    DeviceLevels levels = MeasureDevices(tune, 60.0);
    for (const Levels& device : {levels.soundBlaster, levels.speaker}) {
      EXPECT_GT(device.rms, 0.05);   // about -26 dBFS: plainly audible
      EXPECT_LT(device.rms, 0.3);    // about -10 dBFS: not a wall of sound
      EXPECT_LT(device.peak, 0.97);  // never at the rails
    }
    EXPECT_LE(levels.speaker.rms, levels.soundBlaster.rms);
    // The speaker is its own, coarser rendition, not the card's signal made quieter.
    EXPECT_GT(levels.difference, 0.3 * levels.soundBlaster.rms);
  }
}

TEST_F(MusicTest, SoundBlasterPlaysEightBitSamples) {
  ASSERT_EQ(Start("MUSIC.mod"), platform::kMusicPlaying);
  std::vector<int16_t> samples = Render(10.0);
  int levelsUsed = 0;
  std::vector<bool> seen(256, false);
  for (int16_t s : samples) {
    ASSERT_EQ(s & 0xFF, 0) << "the card has no bits below the eighth";
    int level = (s >> 8) + 128;
    if (!seen[level]) ++levelsUsed;
    seen[level] = true;
  }
  EXPECT_GT(levelsUsed, 64);
}

// The modules as any player sees them.
TEST(MusicModules, AreFourChannelProTrackerModulesOfNinetySecondsOrMore) {
  for (const char* name : {"MUSIC.mod", "MUSIC2.mod"}) {
    SCOPED_TRACE(name);
    std::vector<char> file = ReadFile(fs::path(kDiskDir) / name);
    ASSERT_GT(file.size(), 1084u);
    EXPECT_EQ(std::string(file.data() + 1080, 4), "M.K.");
    openmpt_module* module = openmpt_module_create_from_memory2(
        file.data(), file.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
        nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(openmpt_module_get_num_channels(module), 4);
    EXPECT_GE(openmpt_module_get_duration_seconds(module), 90.0);
    EXPECT_LE(openmpt_module_get_num_samples(module), 31);
    const char* type = openmpt_module_get_metadata(module, "type");
    EXPECT_STREQ(type, "mod");
    openmpt_free_string(type);
    // Enough distinct material that it does not sound like one phrase over and over.
    EXPECT_GE(openmpt_module_get_num_patterns(module), 10);
    openmpt_module_destroy(module);
  }
}

}  // namespace
