// The scenario helpers read shots by their layout; a shot cut short or missing is a failure
// that says so, never a read past its end.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario.h"

namespace {

TEST(ShotHelpers, AShotCutShortIsAFailureAndNoReadPastItsEnd) {
  scenario::Magazine run("shot setup\n");
  std::string shots = (std::filesystem::path(run.folder()).parent_path() / "shots").string();
  ASSERT_EQ(run.Bin("setup").size(), 4000u);
  ASSERT_EQ(run.Text("setup").size(), 26u);
  scenario::WriteFile(shots + "/setup.bin", std::string(100, 'x'));
  scenario::WriteFile(shots + "/setup.txt", "mode 03h\nonly one row\n");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(run.Bin("setup").size(), 4000u), "100 bytes, not the 4000");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(run.Text("setup").size(), 26u), "2 lines");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(run.Bin("never").size(), 64768u), "0 bytes");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(run.Wav().empty()), "not a 16-bit WAV file");
}

// A shot that does not reach the disk whole (here its text dump goes to a full device) is said
// on standard error; the run goes on.
TEST(ShotHelpers, AShotThatCannotBeWrittenIsSaidOnStandardError) {
  scenario::Options options;
  options.prepare = [](const std::string& folder) {
    std::filesystem::create_symlink(
        "/dev/full", std::filesystem::path(folder).parent_path() / "shots" / "full.txt");
  };
  scenario::Magazine run("shot full\nshot fine\n", options);
  EXPECT_NE(run.stderrText().find("cannot write the shot full in "), std::string::npos)
      << run.stderrText();
  EXPECT_EQ(run.stderrText().find("cannot write the shot fine"), std::string::npos)
      << run.stderrText();
  EXPECT_EQ(run.Bin("fine").size(), 4000u);
}

}  // namespace
