// Started where its data is not, the magazine copies it into the reader's XDG data folder
// and runs there; it copies again what differs from the disk it came from.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "scenario.h"

namespace {

namespace fs = std::filesystem;
using scenario::Magazine;

const std::vector<std::string> kDataFiles = {"MUSIC.mod", "MUSIC2.mod", "picture.pal", "Zephr1.dat",
                                             "Zephr2.dat"};

class DataFolder : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zephyr-data-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    xdg_ = root_ + "/xdg";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Exit To DOS from a folder that holds none of the data.
  Magazine RunElsewhere() {
    scenario::Options o;
    o.diskFiles = {};
    o.environment = {"XDG_DATA_HOME=" + xdg_, "HOME=" + root_ + "/home"};
    return Magazine("type 4\\n\n", o);
  }
  std::string Copy(const std::string& name) const { return xdg_ + "/zephyr/" + name; }

  std::string root_;
  std::string xdg_;
};

TEST_F(DataFolder, IsMadeOnTheFirstRunAndTheMagazineRunsThere) {
  Magazine run = RunElsewhere();
  EXPECT_EQ(run.exitCode(), 1) << run.stderrText();
  EXPECT_NE(run.stderrText().find("zephyr: copied 5 data file(s) from "), std::string::npos)
      << run.stderrText();
  EXPECT_NE(run.stderrText().find("zephyr: running in " + xdg_ + "/zephyr\n"), std::string::npos)
      << run.stderrText();
  for (const std::string& name : kDataFiles)
    EXPECT_EQ(scenario::ReadFile(Copy(name)),
              scenario::ReadFile(std::string(ZEPHYR_DISK) + "/" + name))
        << name;
  // The folder it was started in got nothing: it ran in the copy.
  EXPECT_TRUE(run.FolderListing().empty());
}

TEST_F(DataFolder, CopiesAgainWhatDiffersInSizeOrContent) {
  RunElsewhere();
  // The same size with other bytes, and a file cut short.
  std::string palette = scenario::ReadFile(Copy("picture.pal"));
  palette[100] = static_cast<char>(palette[100] ^ 0x3F);
  scenario::WriteFile(Copy("picture.pal"), palette);
  scenario::WriteFile(Copy("Zephr2.dat"), "short");
  Magazine again = RunElsewhere();
  EXPECT_NE(again.stderrText().find("zephyr: copied 2 data file(s)"), std::string::npos)
      << again.stderrText();
  for (const std::string& name : kDataFiles)
    EXPECT_EQ(scenario::ReadFile(Copy(name)),
              scenario::ReadFile(std::string(ZEPHYR_DISK) + "/" + name))
        << name;
  // A third run finds nothing to copy.
  Magazine third = RunElsewhere();
  EXPECT_EQ(third.stderrText().find("copied"), std::string::npos) << third.stderrText();
  EXPECT_NE(third.stderrText().find("running in"), std::string::npos) << third.stderrText();
}

TEST_F(DataFolder, AFolderWithTheDataIsWhereItRuns) {
  scenario::Options o;
  o.environment = {"XDG_DATA_HOME=" + xdg_};
  Magazine run("type 4\\n\n", o);
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_EQ(run.stderrText().find("running in"), std::string::npos) << run.stderrText();
  EXPECT_FALSE(fs::exists(xdg_));
}

}  // namespace
