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

}  // namespace
