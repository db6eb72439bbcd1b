// The magazine's own extraction (ExtractArchive), in-process on the emulated console: where
// its rules differ from zunzip's, on damaged reduced members.
#include <gtest/gtest.h>

#include "extract/extract.h"
#include "platform/dos.h"
#include "platform/program.h"
#include "test_support.h"

namespace {

using namespace extract_test;

// The archive T.ZIP in a fresh drive C:, unpacked as the gallery does.
std::string ExtractInMagazine(const Bytes& archive) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/T.ZIP", archive);
  platform::SetDriveFolder(dir);
  char program[] = "ZEPHYR.EXE";
  char* argv[] = {program};
  platform::SetProgramParameters(1, argv);
  try {
    extract::ExtractArchive("T.ZIP");
  } catch (const platform::ProgramEnd& end) {
    ADD_FAILURE() << "the extraction ended the program with " << end.exitCode;
  }
  return dir;
}

TEST(MagazineFront, ReducedDataEndingEarlyRunsOnToTheSizeWithFF) {
  // Empty follower sets and the bytes A B C, but a size of 5: a missing byte counts as FF.
  Bytes expected{0x41, 0x42, 0x43, 0xFF, 0xFF};
  std::string dir = ExtractInMagazine(
      RawArchive({Member("R.BIN", 2, CrcOf(expected), NoFollowers(Text("ABC")), 5)}));
  EXPECT_EQ(ReadFile(dir + "/R.BIN"), expected);
}

TEST(MagazineFront, SizeZeroWithEscapeTakesOneStepAndTheWalkGoesOnAfterIt) {
  // The step reads the 90h, and the reader had fetched the byte after it: the next header
  // follows those two bytes. Without the step the walk would read it one byte early.
  RawMember empty = Member("R.BIN", 2, 0, NoFollowers({0x90, 0x00}), 0);
  std::string dir =
      ExtractInMagazine(RawArchive({empty, Member("B.TXT", 0, CrcOf(Text("b")), Text("b"), 1)}));
  EXPECT_TRUE(FileExists(dir + "/R.BIN"));
  EXPECT_TRUE(ReadFile(dir + "/R.BIN").empty());
  EXPECT_EQ(ReadFile(dir + "/B.TXT"), Text("b"));
}

}  // namespace
