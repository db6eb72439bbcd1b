// What the window shows of a failure is also on standard error (the window closes with the
// program), and the saved game's copy says where it landed.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "scenario.h"

namespace {

using scenario::Magazine;

std::string FullPath(const Magazine& run, const std::string& name) {
  return (std::filesystem::absolute(run.folder()) / name).lexically_normal().string();
}

struct FailureCase {
  const char* name;
  std::vector<std::string> diskFiles;
  std::string script;
  std::string shown;    // what the window shows
  std::string message;  // the line on standard error, after "zephyr: "; {} stands for the folder
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

// The game review's last page, where the saved game is copied.
const char* kToTheSavedGame =
    "type 3\\n\nwait 40\nkey Down Down Down Down Down Down Down\nwait 200\nkey Enter\nwait 200\n"
    "key Down\nwait 100\nkey Down\nwait 100\nkey Down\nwait 300\n";

std::vector<FailureCase> FailureCases() {
  return {
      {"TuneMissingAtTheStart",
       {"picture.pal", "Zephr1.dat", "Zephr2.dat"},
       "type 1\\n\n",
       "ERROR IN MUSIC FILE",
       "ERROR IN MUSIC FILE (the tune {}/MUSIC.mod is missing or not a module)"},
      {"SavedGameMissing",
       {"MUSIC.mod", "MUSIC2.mod", "picture.pal", "Zephr1.dat"},
       kToTheSavedGame,
       "",
       "COMMAND.COM: File not found - ZEPHR2.DAT"},
  };
}

class Failures : public testing::TestWithParam<FailureCase> {};

TEST_P(Failures, AreOnStandardErrorToo) {
  const FailureCase& c = GetParam();
  scenario::Options o;
  o.diskFiles = c.diskFiles;
  Magazine run(c.script, o);
  std::string expected = c.message;
  if (size_t at = expected.find("{}"); at != std::string::npos)
    expected.replace(at, 2, std::filesystem::absolute(run.folder()).lexically_normal().string());
  // DOS names are found without regard to case, and a missing one is named as DOS would make it.
  auto lower = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  EXPECT_NE(lower(run.stderrText()).find(lower("zephyr: " + expected + "\n")), std::string::npos)
      << run.stderrText();
  if (!c.shown.empty()) {
    bool seen = false;
    for (const std::string& row : run.Text("exit")) seen |= row.find(c.shown) != std::string::npos;
    EXPECT_TRUE(seen) << c.shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Shown, Failures, testing::ValuesIn(FailureCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SavedGame, TheCopysFullPathIsOnStandardError) {
  Magazine run(kToTheSavedGame);
  ASSERT_TRUE(run.HasFile("SQ5SAV.ZIP")) << run.stderrText();
  EXPECT_NE(
      run.stderrText().find("zephyr: copied Zephr2.dat to " + FullPath(run, "SQ5SAV.ZIP") + "\n"),
      std::string::npos)
      << run.stderrText();
  // The copy is the saved game itself.
  EXPECT_EQ(scenario::ReadFile(run.folder() + "/SQ5SAV.ZIP"),
            scenario::ReadFile(run.folder() + "/Zephr2.dat"));
}

}  // namespace
