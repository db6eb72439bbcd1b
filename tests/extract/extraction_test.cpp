// One member's handling as the user sees it: the overwrite question, a directory in the way,
// unknown methods, the CRC warning, unsafe names and the progress percentage.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace {

using namespace extract_test;

// Fourteen blanks put whatever follows in column 15.
const std::string kColumn15(14, ' ');

// CRC and size are taken from the text itself and method 0 means stored, so the member is
// consistent until a test changes a field.
RawMember Stored(const std::string& name, const std::string& text) {
  Bytes data = Text(text);
  return Member(name, 0, CrcOf(data), data, static_cast<int32_t>(data.size()));
}

struct AnswerCase {
  const char* answer;
  bool replaced;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const AnswerCase& c, std::ostream* os) {
  *os << "answer " << testing::PrintToString(std::string(c.answer))
      << (c.replaced ? " replaces" : " keeps");
}

class OverwriteQuestion : public testing::TestWithParam<AnswerCase> {};

TEST_P(OverwriteQuestion, OnlyYesReplacesTheFile) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/T.ZIP", RawArchive({Stored("ART.ANS", "new art"), Stored("B.TXT", "b")}));
  WriteFile(dir + "/ART.ANS", "old");
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"}, GetParam().answer);
  std::vector<std::string> lines = Lines(run.output);
  // The output opens with two empty lines and the archive's name, so the first member's line has
  // index 3. Stopping here on short output keeps lines[3] from reading past the end.
  ASSERT_GE(lines.size(), 4u) << run.output;
  std::string echoed = std::string(GetParam().answer).substr(0, 1);
  if (echoed == "\r" || echoed == "\n" || echoed.empty()) echoed = " ";  // nothing left: 0
  // The question stands where the member's line would: column 15.
  EXPECT_EQ(lines[3], kColumn15 + "WARNING: ART.ANS already exists.  Overwrite (Y/N)? " + echoed)
      << run.output;
  EXPECT_EQ(ReadFile(dir + "/ART.ANS"), Text(GetParam().replaced ? "new art" : "old"));
  // The walk goes on after the member either way.
  EXPECT_EQ(ReadFile(dir + "/B.TXT"), Text("b"));
  // A kept file makes the exit code 1 even though B.TXT was extracted.
  EXPECT_EQ(run.exitCode, GetParam().replaced ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, OverwriteQuestion,
                         testing::Values(AnswerCase{"y", true}, AnswerCase{"Y", true},
                                         AnswerCase{"n", false}, AnswerCase{"j", false},
                                         AnswerCase{"", false}));

TEST(OverwriteQuestion, DeclinedMemberWritesNothingMore) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/T.ZIP", RawArchive({Stored("ART.ANS", "new art")}));
  WriteFile(dir + "/ART.ANS", "old");
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"}, "n");
  // Compared whole, so a member line or byte count after the refusal would fail the test.
  EXPECT_EQ(run.output,
            "\n\nT.ZIP\n" + kColumn15 + "WARNING: ART.ANS already exists.  Overwrite (Y/N)? n\n");
}

TEST(OutputFile, DirectoryInTheWayIsAskedAboutThenCannotBeOpened) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/T.ZIP", RawArchive({Stored("ART.ANS", "art"), Stored("B.TXT", "b")}));
  // A directory with the member's name counts as existing, so the question comes first; after "y",
  // opening it for writing fails and the member is skipped.
  std::filesystem::create_directory(dir + "/ART.ANS");
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"}, "y");
  std::vector<std::string> lines = Lines(run.output);
  ASSERT_GE(lines.size(), 6u) << run.output;
  EXPECT_EQ(lines[3], kColumn15 + "WARNING: ART.ANS already exists.  Overwrite (Y/N)? y");
  EXPECT_EQ(lines[4], "Access Denied");
  EXPECT_EQ(lines[5], "Could not open output file ART.ANS!  Skipping to next file ...");
  EXPECT_EQ(ReadFile(dir + "/B.TXT"), Text("b"));
  EXPECT_EQ(run.exitCode, 1);
}

class UnknownMethod : public testing::TestWithParam<int> {};

TEST_P(UnknownMethod, IsReportedAndSkippedLeavingAnEmptyFile) {
  std::string dir = MakeScratchDir();
  RawMember odd = Stored("IMPLODED.BIN", "compressed somehow");
  // Only the method number changes; name, size and data stay as Stored made them, so the method
  // alone causes the skip.
  odd.method = static_cast<uint16_t>(GetParam());
  WriteFile(dir + "/T.ZIP", RawArchive({odd, Stored("NEXT.TXT", "next")}));
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"});
  std::vector<std::string> lines = Lines(run.output);
  ASSERT_GE(lines.size(), 6u) << run.output;
  // On the member's line, after its four blanks.
  EXPECT_EQ(lines[3],
            "              IMPLODED.BIN ...    Unknown compression method used on IMPLODED.BIN");
  EXPECT_EQ(lines[4], "Skipping IMPLODED.BIN ...");
  // Zero bytes written. The count otherwise heads the member's line, as the 4 does for NEXT.TXT,
  // but here messages have ended that line and the count gets its own.
  EXPECT_EQ(lines[5], "0");
  EXPECT_EQ(lines[6], "4             NEXT.TXT ...");
  EXPECT_TRUE(FileExists(dir + "/IMPLODED.BIN"));
  EXPECT_TRUE(ReadFile(dir + "/IMPLODED.BIN").empty());
  EXPECT_EQ(ReadFile(dir + "/NEXT.TXT"), Text("next"));
  EXPECT_EQ(run.exitCode, 1);
}

// In the ZIP format 6 is implode and 8 is deflate.
INSTANTIATE_TEST_SUITE_P(Methods, UnknownMethod, testing::Values(6, 8));

TEST(CrcCheck, MismatchIsReportedAndTheFileKept) {
  std::string dir = MakeScratchDir();
  RawMember bad = Stored("BAD.TXT", "123456789");  // its CRC is CBF43926
  // Data and size stay right, so only the CRC comparison can fail. CBF43926 is the well-known
  // CRC-32 check value for these nine digits.
  bad.crc = 0x1234ABCD;
  WriteFile(dir + "/T.ZIP", RawArchive({bad}));
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"});
  std::vector<std::string> lines = Lines(run.output);
  ASSERT_GE(lines.size(), 7u) << run.output;
  EXPECT_EQ(lines[3], "              BAD.TXT ...");
  EXPECT_EQ(lines[4], "WARNING: File BAD.TXT fails CRC check!");
  EXPECT_EQ(lines[5], "   Stored CRC = 1234ABCDh   Calculated CRC = CBF43926h");
  EXPECT_EQ(lines[6], "9");
  EXPECT_EQ(ReadFile(dir + "/BAD.TXT"), Text("123456789"));
  EXPECT_EQ(run.exitCode, 1);
}

class UnsafeName : public testing::TestWithParam<const char*> {};

TEST_P(UnsafeName, IsNeverWrittenAndTheWalkGoesOn) {
  std::string root = MakeScratchDir();
  // The archive is unpacked one level below the scratch folder, so a name that climbs out with
  // ".." would land in root, where the test looks for it.
  std::string dir = root + "/in";
  std::filesystem::create_directory(dir);
  WriteFile(dir + "/T.ZIP", RawArchive({Stored(GetParam(), "evil"), Stored("OK.TXT", "ok")}));
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"});
  EXPECT_NE(run.output.find(std::string("Unsafe path ") + GetParam() +
                            " leads outside the output directory!  Skipping to next file ..."),
            std::string::npos)
      << run.output;
  EXPECT_FALSE(FileExists(root + "/EVIL.TXT"));
  EXPECT_FALSE(FileExists(root + "/evil.txt"));
  // Covers the names that start with a slash, which would land at the file system's root.
  EXPECT_FALSE(FileExists("/EVIL.TXT"));
  EXPECT_EQ(ReadFile(dir + "/OK.TXT"), Text("ok"));
  EXPECT_EQ(run.exitCode, 1);
}

// DOS forms are tried as well as Unix ones: backslashes as separators, and drive letters with and
// without a backslash after the colon.
INSTANTIATE_TEST_SUITE_P(Names, UnsafeName,
                         testing::Values("../EVIL.TXT", "..\\EVIL.TXT", "/EVIL.TXT", "\\EVIL.TXT",
                                         "C:EVIL.TXT", "C:\\EVIL.TXT"));

TEST(Progress, HundredByteMemberShowsEachTenthOnATerminal) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/T.ZIP", RawArchive({Stored("HUNDRED.TXT", std::string(100, 'h'))}));
  ZunzipRun run = RunZunzipOnTerminal(dir, {"T.ZIP"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::string shown;
  size_t at = 0;
  while ((at = run.output.find('%', at)) != std::string::npos) {
    // The number is padded to three places, so the sign and the three characters before it make
    // one reading, such as " 10%". Moving at past the sign lets the next find go on.
    shown += run.output.substr(at - 3, 4) + "|";
    ++at;
  }
  // With 100 bytes each tenth is ten bytes. The last step shown is 90%; 100% does not appear.
  EXPECT_EQ(shown, "  0%| 10%| 20%| 30%| 40%| 50%| 60%| 70%| 80%| 90%|") << run.output;
}

TEST(Progress, LeftOutWhenOutputIsNotATerminal) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/T.ZIP", RawArchive({Stored("HUNDRED.TXT", std::string(100, 'h'))}));
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"});
  // The count 100 and eleven blanks fill the 14 columns before the name, with no percentage left
  // in the text.
  EXPECT_EQ(run.output, "\n\nT.ZIP\n100           HUNDRED.TXT ...\n");
}

}  // namespace
