// The sound set-up: what each answer does, the read rules, the music failure lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "scenario.h"

namespace {

using scenario::Cells;
using scenario::Magazine;

// The disk without the tunes, so a start of the main tune fails.
scenario::Options WithoutMusic() {
  scenario::Options o;
  o.diskFiles = {"picture.pal", "Zephr1.dat", "Zephr2.dat"};
  return o;
}

TEST(Startup, ExitToDosLeavesTheSetupScreenWithItsLabels) {
  Magazine run("type 4\\n\n");
  EXPECT_EQ(run.exitCode(), 1) << run.stderrText();
  EXPECT_EQ(run.Row("exit", 0), "mode 03h");
  EXPECT_EQ(Cells(run.Row("exit", 9), 25, 2), "1.");
  EXPECT_EQ(Cells(run.Row("exit", 12), 25, 2), "2 ");
  EXPECT_EQ(Cells(run.Row("exit", 15), 25, 2), "3.");
  EXPECT_EQ(Cells(run.Row("exit", 18), 25, 2), "4.");
  // The answer echoes at column 1 of row 19 in colour 15 and nothing more is written.
  EXPECT_EQ(Cells(run.Row("exit", 19), 1, 1), "4");
  std::vector<uint8_t> cells = run.Bin("exit");
  ASSERT_EQ(cells.size(), 4000u);
  EXPECT_EQ(cells[18 * 160 + 1] & 0x0F, 15);
  for (const char* caption : {"Sound Blaster", "PC Speaker", "No Sound!", "Exit To DOS"}) {
    bool found = false;
    for (int row : {9, 12, 15, 18})
      found = found || Cells(run.Row("exit", row), 32, 17).find(caption) != std::string::npos;
    EXPECT_TRUE(found) << caption;
  }
}

struct MusicFailureCase {
  const char* typed;
  int messageRow;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const MusicFailureCase& c, std::ostream* os) {
  *os << "typed " << testing::PrintToString(std::string(c.typed)) << ", message on row "
      << c.messageRow;
}

class MusicFailure : public testing::TestWithParam<MusicFailureCase> {};

// Without "MUSIC.mod" the start reports it under the labels and ends with code 0: on row 20
// for the Sound Blaster, on row 23 after the speaker's two warning lines.
TEST_P(MusicFailure, ReportsTheMissingTuneAndEnds) {
  Magazine run(std::string("type ") + GetParam().typed + "\\n\n", WithoutMusic());
  EXPECT_EQ(run.exitCode(), 0) << run.stderrText();
  EXPECT_EQ(run.Row("exit", 0), "mode 03h");
  EXPECT_EQ(Cells(run.Row("exit", GetParam().messageRow), 1, 19), "ERROR IN MUSIC FILE");
  if (GetParam().messageRow == 23) {
    EXPECT_EQ(Cells(run.Row("exit", 21), 1, 42), "The PC Speaker is not the best at MUSIC...");
    EXPECT_EQ(Cells(run.Row("exit", 22), 1, 18), "Quality May be bad");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, MusicFailure,
                         testing::Values(MusicFailureCase{"1", 20}, MusicFailureCase{"2", 23},
                                         MusicFailureCase{"  2", 23},
                                         MusicFailureCase{"2 more words", 23}),
                         [](const testing::TestParamInfo<MusicFailureCase>& info) {
                           std::string name;
                           for (const char* c = info.param.typed; *c; ++c)
                             name += (*c == ' ') ? '_' : *c;
                           return "Typed" + name;
                         });

struct BelowTheLabels {
  const char* name;
  const char* typed;
  bool withMusic;
  const char* memory;  // ZEPHYR_DOS_MEMORY, or empty for the default
  int exitCode;
  std::vector<std::string> rows;  // rows 19 to 23 as they must read
};
void PrintTo(const BelowTheLabels& c, std::ostream* os) {
  *os << c.name;
}

class WritesBelowTheLabels : public testing::TestWithParam<BelowTheLabels> {};

// What the start-up writes under the labels (the echoed answer on row 19, the notices on rows
// 20 to 23, all from column 1) stands on blank cells: each of those rows reads as the text
// alone, and the art above is untouched.
TEST_P(WritesBelowTheLabels, OnCellsTheArtLeavesFree) {
  const BelowTheLabels& c = GetParam();
  scenario::Options o = c.withMusic ? scenario::Options{} : WithoutMusic();
  if (*c.memory) o.environment = {std::string("ZEPHYR_DOS_MEMORY=") + c.memory};
  Magazine run(std::string("type ") + c.typed + "\\n\n", o);
  ASSERT_EQ(run.exitCode(), c.exitCode) << run.stderrText();
  ASSERT_EQ(run.Row("exit", 0), "mode 03h");
  for (int row = 19; row <= 23; ++row) {
    std::string expected = c.rows[row - 19];
    expected += std::string(80 - expected.size(), ' ');
    EXPECT_EQ(run.Row("exit", row), expected) << "row " << row;
  }
  Magazine plain("type 4\\n\n");
  std::vector<uint8_t> shown = run.Bin("exit"), art = plain.Bin("exit");
  ASSERT_EQ(shown.size(), 4000u);
  ASSERT_EQ(art.size(), 4000u);
  EXPECT_TRUE(std::equal(shown.begin(), shown.begin() + 18 * 160, art.begin()))
      << "rows 1 to 18 differ from the set-up screen with its labels";
}

const std::string kLongAnswer = "4    is my answer, typed at length to see where it goes";

INSTANTIATE_TEST_SUITE_P(
    Startup, WritesBelowTheLabels,
    testing::Values(
        BelowTheLabels{
            "LongAnswer", kLongAnswer.c_str(), true, "", 1, {kLongAnswer, "", "", "", ""}},
        BelowTheLabels{"NoTuneForTheSoundBlaster",
                       "1",
                       false,
                       "",
                       0,
                       {"1", "ERROR IN MUSIC FILE", "", "", ""}},
        BelowTheLabels{"NoTuneForThePcSpeaker",
                       "2",
                       false,
                       "",
                       0,
                       {"2", "", "The PC Speaker is not the best at MUSIC...", "Quality May be bad",
                        "ERROR IN MUSIC FILE"}},
        BelowTheLabels{"OutOfMemory", "1", true, "20000", 0, {"1", "Out of memory", "", "", ""}},
        BelowTheLabels{"OutOfMemoryForThePcSpeaker",
                       "2",
                       true,
                       "20000",
                       0,
                       {"2", "", "The PC Speaker is not the best at MUSIC...", "Quality May be bad",
                        "Out of memory"}}),
    [](const testing::TestParamInfo<BelowTheLabels>& info) { return info.param.name; });

TEST(Startup, ANumberFollowedByALetterIsRuntimeError106) {
  Magazine run("type 2x\\n\n", WithoutMusic());
  EXPECT_EQ(run.exitCode(), 106);
  EXPECT_NE(run.stderrText().find("Runtime error 106 at "), std::string::npos) << run.stderrText();
  EXPECT_EQ(Cells(run.Row("exit", 20), 1, 17), "Runtime error 106");
}

TEST(Startup, EmptyLinesAreSkippedBeforeTheNumber) {
  Magazine run("type \\n\\n   \\n4\\n\n");
  EXPECT_EQ(run.exitCode(), 1) << run.stderrText();
}

// A number with no button is asked again on the next line.
TEST(Startup, NumbersOutsideOneToFourAreAskedAgain) {
  Magazine run("type 0\\n\ntype 5\\n\ntype -1\\n\ntype 4\\n\n");
  EXPECT_EQ(run.exitCode(), 1) << run.stderrText();
}

TEST(Startup, NoSoundGoesStraightToTheSilentMenu) {
  Magazine run("type 3\\n\nwait 200\n", WithoutMusic());
  EXPECT_EQ(run.exitCode(), 124);
  EXPECT_NE(run.stderrText().find("script ended"), std::string::npos);
  EXPECT_EQ(run.Row("exit", 0), "mode 13h");
}

TEST(Startup, CtrlBreakAtTheQuestionEndsWith255) {
  Magazine run("type 1\nwait 50\nkey Ctrl+Break\n");
  EXPECT_EQ(run.exitCode(), 255);
  EXPECT_EQ(Cells(run.Row("exit", 19), 1, 3), "1^C");
}

// A window scale that is not a number stops the program before it starts, with the reason on
// standard error and the shell's usage code, which no run-time error number uses.
TEST(Startup, AScaleThatIsNotANumberEndsWith64BeforeTheStart) {
  scenario::Options o;
  o.environment = {"ZEPHYR_SCALE=abc"};
  Magazine run("type 3\n", o);
  EXPECT_EQ(run.exitCode(), 64);
  EXPECT_NE(run.stderrText().find("ZEPHYR_SCALE"), std::string::npos) << run.stderrText();
  EXPECT_NE(run.stderrText().find("\"abc\""), std::string::npos) << run.stderrText();
}

}  // namespace
