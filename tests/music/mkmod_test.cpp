// The score tool: pitches and periods, and the faults a score writer makes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "tools/mkmod/modfile.h"
#include "tools/mkmod/pitch.h"
#include "tools/mkmod/score.h"
#include "tools/mkmod/song.h"

namespace {

// The tests follow a score from text to bytes: note and chord names first, then ParseScore and
// BuildSong, then WriteModule. Score tests put a shared head before their own body, so a body need
// only hold what it tests. Faults arrive as std::runtime_error, and BuildError turns them into
// text to search.
TEST(MkmodPitch, PeriodsSpanTheThreeOctavesOfAModule) {
  EXPECT_EQ(mkmod::TrackerPeriod(0), 856);   // C-1
  EXPECT_EQ(mkmod::TrackerPeriod(12), 428);  // C-2
  EXPECT_EQ(mkmod::TrackerPeriod(24), 214);  // C-3
  EXPECT_EQ(mkmod::TrackerPeriod(33), 127);  // A-3
  EXPECT_EQ(mkmod::TrackerPeriod(35), 113);  // B-3
  // A strict fall also rules out two notes sharing a period.
  for (int note = 1; note < mkmod::kTrackerNotes; ++note) {
    EXPECT_LT(mkmod::TrackerPeriod(note), mkmod::TrackerPeriod(note - 1)) << note;
  }
}

// Numbers count semitones with C4 at 60. An accidental may cross the octave: B#3 is 60 and Cb4 is
// 59. A missing octave, an unknown letter, trailing text and an empty string each give -1.
TEST(MkmodPitch, NotesAndChords) {
  struct Case {
    const char* text;
    int midi;
  } notes[] = {{"C4", 60},  {"A4", 69}, {"F#3", 54}, {"Bb2", 46}, {"B#3", 60},
               {"Cb4", 59}, {"C", -1},  {"H4", -1},  {"C4x", -1}, {"", -1}};
  for (const Case& c : notes) EXPECT_EQ(mkmod::ParseNote(c.text), c.midi) << c.text;

  int root = -1;
  std::string quality;
  ASSERT_TRUE(mkmod::ParseChord("Ebmaj7", &root, &quality));
  // Roots count semitones from C, so E at 4 lowered by the flat gives 3.
  EXPECT_EQ(root, 3);
  EXPECT_EQ(quality, "maj7");
  ASSERT_TRUE(mkmod::ParseChord("A", &root, &quality));
  EXPECT_EQ(quality, "");
  EXPECT_FALSE(mkmod::ParseChord("Cblah", &root, &quality));
}

const char* kScoreHead = R"(
speed 6
tempo 125
instrument kick kick
instrument bass bass base=C2
drum k kick
)";

// Parsing and building share one try block, since either may find the fault. An empty result means
// no fault was raised, which fails a case that expects a message.
std::string BuildError(const std::string& body) {
  try {
    mkmod::BuildSong(mkmod::ParseScore(std::string(kScoreHead) + body));
  } catch (const std::runtime_error& error) {
    return error.what();
  }
  return "";
}

TEST(MkmodScore, FaultsAreReportedWithWhereTheyAre) {
  struct Case {
    const char* body;
    const char* expected;  // a part of the message
  } cases[] = {
      {"track b bass\n C2 . .\nend\npattern p - b - -\norder p\n", "divides 64"},
      {"track b bass\n C6\nend\npattern p - b - -\norder p\n", "outside the three octaves"},
      {"track b bass\n Q2\nend\npattern p - b - -\norder p\n", "no note Q2"},
      {"track d\n x\nend\npattern p d - - -\norder p\n", "no drum called x"},
      {"track b bass\n C2:99\nend\npattern p - b - -\norder p\n", "volume runs from 0 to 64"},
      {"pattern p - nosuch - -\norder p\n", "no track called nosuch"},
      {"order nosuch\n", "no pattern called nosuch"},
      {"instrument odd bass tone=3\ntrack b odd\n C4\nend\npattern p - b - -\norder p\n",
       "no parameter 'tone'"},
      {"track b bass\n C2\n", "has no end"},
      {"bogus line\n", "line 7"},
      {"title Zephyr 4 - Slow Current\n", "at most 20"},
  };
  for (const Case& c : cases) {
    std::string message = BuildError(c.body);
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.body << " gave: " << message;
  }
}

TEST(MkmodModule, CellsCarrySampleNumbersPeriodsAndTiming) {
  mkmod::Song song = mkmod::BuildSong(mkmod::ParseScore(std::string(kScoreHead) + R"(
track d
 k . . .
end
track b bass
 C2 . G2~C20 = C3 . . . . . . . . . . .
end
pattern p d b - -
order p p
)"));
  ASSERT_EQ(song.samples.size(), 2u);
  ASSERT_EQ(song.order, (std::vector<int>{0, 0}));
  const mkmod::Pattern& pattern = song.patterns[0];
  EXPECT_EQ(pattern[0][0].sample, 1);  // kick, met first
  EXPECT_EQ(pattern[0][0].period, 428);
  EXPECT_EQ(pattern[4][0].sample, 1);  // the four-row track repeats
  EXPECT_EQ(pattern[0][1].sample, 2);
  EXPECT_EQ(pattern[0][1].period, 428);  // C2 on an instrument based at C2
  // G2 is 7 semitones above C2, which sits at tracker note 12, hence 19.
  EXPECT_EQ(pattern[2][1].period, mkmod::TrackerPeriod(19));
  EXPECT_EQ(pattern[2][1].effect, 0xC);
  EXPECT_EQ(pattern[2][1].parameter, 0x20);
  EXPECT_EQ(pattern[3][1].period, 0);  // "=" silences
  EXPECT_EQ(pattern[3][1].effect, 0xC);
  EXPECT_EQ(pattern[3][1].parameter, 0);
  // Speed and tempo go on the first two channels of the first row without an effect.
  EXPECT_EQ(pattern[0][0].effect, 0xF);
  // Speed and tempo share effect F: players take values below 0x20 as speed and larger ones as
  // tempo.
  EXPECT_EQ(pattern[0][0].parameter, 6);
  EXPECT_EQ(pattern[0][1].effect, 0xF);
  EXPECT_EQ(pattern[0][1].parameter, 125);
  EXPECT_EQ(pattern[0][2].effect, 0);
  // Two positions of 64 rows, 6 ticks a row and 2.5 / 125 = 0.02 seconds a tick make 15.36
  // seconds.
  EXPECT_NEAR(song.seconds, 2 * 64 * 6 * 2.5 / 125, 1e-9);

  std::vector<uint8_t> bytes = mkmod::WriteModule(song);
  size_t sampleBytes = song.samples[0].data.size() + song.samples[1].data.size();
  // The 1024 bytes are one pattern, 64 rows of 4 channels at 4 bytes a cell. The order plays it
  // twice, but it is stored once.
  ASSERT_EQ(bytes.size(), 1084 + 1024 + sampleBytes);
  EXPECT_EQ(std::string(bytes.begin() + 1080, bytes.begin() + 1084), "M.K.");
  EXPECT_EQ(bytes[950], 2);  // positions
  // Row 0, channel 1: sample 2 split over two nibbles, period 428 = 0x1AC, tempo F7D.
  const uint8_t cell[4] = {bytes[1088], bytes[1089], bytes[1090], bytes[1091]};
  // Sample 2 has a high nibble of 0, which joins the period's top digit 1 here. Its low nibble, 2,
  // joins effect F in the third byte.
  EXPECT_EQ(cell[0], 0x01);
  EXPECT_EQ(cell[1], 0xAC);
  EXPECT_EQ(cell[2], 0x2F);
  EXPECT_EQ(cell[3], 125);
}

}  // namespace
