// The walk over the archive: naming, parameters, the header checks, the stop at the central
// directory, skips across the input buffer, and damaged or truncated archives.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace {

using namespace extract_test;

// The CRC and size both come from the data itself, so a member built here extracts without a
// warning unless a test damages the archive bytes afterwards.
RawMember Stored(const std::string& name, const Bytes& data) {
  return Member(name, 0, CrcOf(data), data, static_cast<int32_t>(data.size()));
}
RawMember Stored(const std::string& name, const std::string& text) {
  return Stored(name, Text(text));
}

// The whole output is compared, which also shows that a name with a dot is tried as typed and that
// this stop, though its exit code is 2, lacks the "Returning to DOS" line of the fatal stops
// below.
TEST(Archive, MissingArchiveSaysFileNotFound) {
  std::string dir = MakeScratchDir();
  ZunzipRun run = RunZunzip(dir, {"Zephr1.dat"});
  EXPECT_EQ(run.output, "\n\nZephr1.dat\nFile Not Found\n");
  EXPECT_EQ(run.exitCode, 2);
}

// The argument is lower case and the file on disk upper case, so the lookup has to bridge the case
// as well as the missing extension.
TEST(Archive, NameWithoutDotGetsZip) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/GALLERY.ZIP", RawArchive({Stored("A.TXT", "a")}));
  ZunzipRun run = RunZunzip(dir, {"gallery"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFile(dir + "/A.TXT"), Text("a"));
}

// No bytes at all is an accepted end of the walk with exit code 0, while even two bytes of a
// signature are fatal (see CutInNextSignature).
TEST(Archive, EmptyFileEndsQuietly) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/E.ZIP", Bytes{});
  ZunzipRun run = RunZunzip(dir, {"E.ZIP"});
  EXPECT_EQ(run.output, "\n\nE.ZIP\n");
  EXPECT_EQ(run.exitCode, 0);
}

// The message is the bare sentence: the test itself adds the newline before it and the closing
// lines after it.
struct FatalCase {
  const char* what;
  Bytes archive;
  const char* message;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const FatalCase& c, std::ostream* os) {
  *os << c.what;
}

// One character over the limit of 255; NameAndExtraOf255AreRead holds the other side of the
// boundary.
RawMember WithLongName() {
  RawMember m = Stored(std::string(256, 'N'), "x");
  return m;
}
RawMember WithLongExtra() {
  RawMember m = Stored("A.TXT", "x");
  m.extra = Bytes(256, 0);
  return m;
}
// In the ZIP format this 22-byte record alone is an archive without members, yet the walk wants a
// local header first and refuses it.
Bytes EndRecordOnly() {
  return {0x50, 0x4B, 0x05, 0x06, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}
// The first member is complete, so the walk gets past it and fails only while reading the
// signature that should follow.
Bytes CutInNextSignature() {
  Bytes a = LocalRecord(Stored("A.TXT", "a"));
  a.push_back(0x50);
  a.push_back(0x4B);
  return a;
}
// Twenty bytes keep the 4-byte signature whole but end inside the compressed size at offset 18,
// before the 30 fixed bytes of the header are complete. The failure therefore comes from the
// fields, not from the signature.
Bytes CutInHeader() {
  Bytes a = LocalRecord(Stored("A.TXT", "a"));
  a.resize(20);
  return a;
}

class FatalStops : public testing::TestWithParam<FatalCase> {};

TEST_P(FatalStops, WriteTheirMessageAndReturnToDos) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/T.ZIP", GetParam().archive);
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"});
  // Searched for rather than compared whole, because the output ahead of it differs by case: the
  // archive cut in its next signature has a good member before the stop.
  EXPECT_NE(run.output.find(std::string("\n") + GetParam().message + "\nReturning to DOS\n\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.exitCode, 2);
}

// The expected messages name T.ZIP, the file that the test body writes, so the two have to change
// together.
INSTANTIATE_TEST_SUITE_P(
    Cases, FatalStops,
    testing::Values(FatalCase{"end record first", EndRecordOnly(),
                              "Missing or invalid local file header in T.ZIP"},
                    FatalCase{"garbage", Text("not an archive at all, really"),
                              "Missing or invalid local file header in T.ZIP"},
                    // A signature cut short reads as FF bytes.
                    FatalCase{"cut in a signature", CutInNextSignature(),
                              "Missing or invalid local file header in T.ZIP"},
                    // So does a header cut short: no member comes of its FF bytes.
                    FatalCase{"cut in a header", CutInHeader(),
                              "Missing or invalid local file header in T.ZIP"},
                    FatalCase{"long name", RawArchive({WithLongName()}),
                              "Filename of compressed file exceeds 255 characters!"},
                    FatalCase{"long extra field", RawArchive({WithLongExtra()}),
                              "Extra field of compressed file exceeds 255 characters!"}));

// Both length limits are inclusive. B.TXT comes last because it is found only if the walk stepped
// over the 255-byte extra field and the 255-character name by exactly their lengths.
TEST(Archive, NameAndExtraOf255AreRead) {
  std::string dir = MakeScratchDir();
  RawMember m = Stored("A.TXT", "x");
  m.extra = Bytes(255, 0xEE);
  std::string longName = std::string(251, 'L') + ".TXT";  // 255 characters
  RawMember n = Stored(longName, "y");
  WriteFile(dir + "/T.ZIP", RawArchive({m, n, Stored("B.TXT", "b")}));
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"});
  EXPECT_EQ(ReadFile(dir + "/A.TXT"), Text("x"));
  EXPECT_EQ(ReadFile(dir + "/B.TXT"), Text("b"));
}

TEST(Archive, TruncatedMemberDataFailsItsCrcCheck) {
  std::string dir = MakeScratchDir();
  Bytes a = LocalRecord(Stored("A.TXT", "abcdefgh"));
  // The header still declares 8 bytes and their CRC, but only "abcde" is left to read.
  a.resize(a.size() - 3);
  WriteFile(dir + "/T.ZIP", a);
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"});
  EXPECT_NE(run.output.find("WARNING: File A.TXT fails CRC check!"), std::string::npos)
      << run.output;
  EXPECT_EQ(ReadFile(dir + "/A.TXT"), Text("abcde"));
  // Exit code 1 marks a run that finished with a warning; 2 is kept for a run that stopped.
  EXPECT_EQ(run.exitCode, 1);
}

TEST(Walk, StopsAtTheFirstCentralDirectoryHeader) {
  std::string dir = MakeScratchDir();
  Bytes a = RawArchive({Stored("A.TXT", "a")});
  Bytes after = LocalRecord(Stored("AFTER.TXT", "after"));
  // A central directory header has 46 fixed bytes, so 42 zeros complete it after its 4-byte
  // signature. The valid local record behind it would be extracted by a walk that skipped the
  // header and went on looking.
  a.insert(a.end(), 42, 0);  // the rest of the central header
  a.insert(a.end(), after.begin(), after.end());
  WriteFile(dir + "/T.ZIP", a);
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(FileExists(dir + "/A.TXT"));
  EXPECT_FALSE(FileExists(dir + "/AFTER.TXT"));
}

TEST(Walk, SkipFromAHeaderEndingTheBufferLandsOnTheNextHeader) {
  // The second header (name S.BIN) ends exactly at byte 8,192, the end of the first buffer;
  // its data is skipped (the mask leaves it out) and the third member must still be found.
  std::string dir = MakeScratchDir();
  // 30 fixed bytes and the 5 characters of the name; both names must keep that length for the
  // layout to hold.
  const size_t firstHeader = 30 + 5;
  const size_t secondHeader = 30 + 5;
  // 8192 - 35 - 35 = 8,122 bytes of data, so the second header starts at 35 + 8,122 = 8,157 and
  // ends at 8,192.
  Bytes first(8192 - firstHeader - secondHeader, 'f');
  // Longer than two whole buffers, so the skip cannot be met by moving within one: the third
  // header lies at 8,192 + 20,000 = 28,192.
  Bytes skipped(20000, 's');
  Bytes a = RawArchive({Stored("F.TXT", first), Stored("S.BIN", skipped), Stored("L.TXT", "last")});
  // The "P" of the second signature must stand at 8,157. Otherwise the archive no longer exercises
  // the buffer edge, and the test stops here instead of passing for nothing.
  ASSERT_EQ(a[8192 - secondHeader], 0x50);
  WriteFile(dir + "/T.ZIP", a);
  ZunzipRun run = RunZunzip(dir, {"T.ZIP", "*.TXT"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFile(dir + "/F.TXT"), first);
  EXPECT_FALSE(FileExists(dir + "/S.BIN"));
  EXPECT_EQ(ReadFile(dir + "/L.TXT"), Text("last"));
}

TEST(Parameters, DirectoryAndMasksSelectMembers) {
  std::string dir = MakeScratchDir();
  std::filesystem::create_directory(dir + "/TEMP");
  WriteFile(dir + "/T.ZIP", RawArchive({Stored("A.TXT", "a"), Stored("B.ANS", "b"),
                                        Stored("SUB\\C.TXT", "c"), Stored("README", "r")}));
  // The argument ending in a backslash is taken as the target directory and the next one as a
  // mask. README has no extension, so *.TXT leaves it out just as it does B.ANS.
  ZunzipRun run = RunZunzip(dir, {"T.ZIP", "TEMP\\", "*.TXT"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadFile(dir + "/TEMP/A.TXT"), Text("a"));
  EXPECT_FALSE(FileExists(dir + "/TEMP/B.ANS"));
  EXPECT_FALSE(FileExists(dir + "/TEMP/README"));
  EXPECT_FALSE(FileExists(dir + "/A.TXT"));
  // Progress lines show the DOS form of the path with a backslash, although the file is checked
  // with a slash on the host.
  EXPECT_NE(run.output.find("TEMP\\A.TXT ..."), std::string::npos) << run.output;
}

TEST(Parameters, WithoutMasksEveryTopLevelMemberIsTaken) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/T.ZIP",
            RawArchive({Stored("A.TXT", "a"), Stored("README", "r"), Stored("SUB\\C.TXT", "c")}));
  ZunzipRun run = RunZunzip(dir, {"T.ZIP"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(FileExists(dir + "/A.TXT"));
  EXPECT_TRUE(FileExists(dir + "/README"));
  // A member with a path is passed over without a warning, and its directory is not created
  // either.
  EXPECT_FALSE(FileExists(dir + "/SUB"));
}

TEST(Parameters, OnlyTheFirstTwentyMasksCount) {
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/T.ZIP", RawArchive({Stored("WANTED.TXT", "w"), Stored("M20.TXT", "m")}));
  std::vector<std::string> args{"T.ZIP"};
  // M1.TXT to M20.TXT fill all twenty places. M20.TXT is in the archive to show that the twentieth
  // mask still counts; the one after it is dropped without affecting the exit code.
  for (int i = 1; i <= 20; ++i) args.push_back("M" + std::to_string(i) + ".TXT");
  args.push_back("WANTED.TXT");  // the 21st
  ZunzipRun run = RunZunzip(dir, args);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(FileExists(dir + "/M20.TXT"));
  EXPECT_FALSE(FileExists(dir + "/WANTED.TXT"));
}

// zunzip stops a member when its compressed data is used up and says it is damaged, whatever
// size the member declares: a small damaged member cannot fill the disk. The walk goes on.
struct DamageCase {
  // Also the suffix of the test name, where GoogleTest accepts only letters, digits and
  // underscores; FatalCase::what is only printed and may hold spaces.
  const char* what;
  RawMember member;
  size_t written;  // bytes of the damaged member that reach its file
};
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.what;
}

class DamagedMember : public testing::TestWithParam<DamageCase> {};

// The intact NEXT.TXT after the damaged member shows that the walk finds the next header from the
// packed size, not from how far the decoder got.
TEST_P(DamagedMember, StopsWhereTheDataEndsAndSaysSo) {
  const DamageCase& c = GetParam();
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/D.ZIP", RawArchive({c.member, Stored("NEXT.TXT", "next")}));
  ZunzipRun run = RunZunzip(dir, {"D.ZIP"});
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("WARNING: File " + c.member.name +
                            " is damaged (compressed data ended early)!"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(ReadFile(dir + "/" + c.member.name).size(), c.written);
  EXPECT_EQ(ReadFile(dir + "/NEXT.TXT"), Text("next"));
}

// The first case declares 2,147,483,647 bytes but has data for three. In the second, 256 follower
// sets need at least 6 bits each, 192 bytes in all, so 100 bytes run out before any output.
INSTANTIATE_TEST_SUITE_P(Members, DamagedMember,
                         testing::Values(
                             // Empty follower sets and three literal bytes, declaring 2 GB.
                             DamageCase{
                                 "ReducedDeclaringTwoGigabytes",
                                 Member("BIG.BIN", 2, 0, NoFollowers(Text("ABC")), 0x7FFFFFFF), 3},
                             DamageCase{"ReducedFactorFourCutInItsSets",
                                        Member("SETS.BIN", 5, 0, Bytes(100, 0x3F), 1000), 0}),
                         [](const auto& info) { return std::string(info.param.what); });

// Asking for help counts as success, although no archive is named.
TEST(Zunzip, HelpExplainsTheExitCodes) {
  std::string dir = MakeScratchDir();
  ZunzipRun run = RunZunzip(dir, {"--help"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("usage: zunzip --dos ARCHIVE [DIR] [MASK ...]"), std::string::npos);
  EXPECT_NE(run.output.find("2 the extraction stopped"), std::string::npos);
}

}  // namespace
