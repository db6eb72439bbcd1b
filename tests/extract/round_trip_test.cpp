// Packer and extractor together: every method over texts, binaries, random data and the
// sizes at the edges of the buffers; Debian's unzip as a second opinion on shrunk members;
// and the archives made by another encoder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "test_support.h"
#include "tools/zpack/zip_writer.h"

namespace {

using namespace extract_test;

// Builds the same list of members for whichever method is asked for, so a failure under one method
// can be set against the others. Only BINARY.EXE depends on the build; the rest is generated from
// fixed seeds and formulas.
std::vector<zpack::Member> Samples(int method) {
  std::vector<zpack::Member> members;
  auto add = [&](const std::string& name, Bytes data) {
    // The date is in the high half and the time in the low half. 1C61 is year 14 after 1980, month
    // 3, day 1; 6000 shifted right by 11 is hour 12.
    members.push_back({name, method, (0x1C61u << 16) | 0x6000u, std::move(data)});
  };
  std::string prose;
  std::mt19937 rng(1994);
  // The 14 in the loop below must stay equal to the number of words here.
  const char* words[] = {"the ",    "magazine ", "issue ", "four ", "art ",  "ANSI ",   "tune ",
                         "reader ", "of ",       "and ",   "\r\n",  "disk ", "packed ", "90h "};
  while (prose.size() < 60000) prose += words[rng() % 14];
  add("PROSE.TXT", Text(prose));
  add("BINARY.EXE", ReadFile(ZUNZIP_PATH));
  Bytes random(200000);
  for (uint8_t& b : random) b = static_cast<uint8_t>(rng());
  add("RANDOM.BIN", random);
  add("EMPTY.TXT", {});
  // 90h is the escape byte of the reduce methods, so even this single byte has to be packed as the
  // pair 90 00.
  add("ONE.BIN", {0x90});
  Bytes full(8192);
  // i * 7 alone would repeat every 256 bytes; the second term shifts the pattern by one every 512.
  for (size_t i = 0; i < full.size(); ++i) full[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
  add("FULL.BIN", full);
  full.push_back(0x90);
  add("FULLPLUS.BIN", full);
  // Long enough, and varied enough, to fill the shrink table many times over.
  Bytes counting;
  for (int i = 0; counting.size() < 1500000; ++i) {
    // 37 and 100003 have no common factor, so the numbers do not repeat for 100003 lines. Every
    // third line carries a 90h to exercise the escape.
    std::string line = std::to_string(i * 37 % 100003) + (i % 3 ? " spaces\n" : "\t\x90\n");
    counting.insert(counting.end(), line.begin(), line.end());
  }
  add("COUNTING.TXT", counting);
  return members;
}

class RoundTrip : public testing::TestWithParam<int> {};

TEST_P(RoundTrip, EveryMemberComesBackWithItsTime) {
  std::vector<zpack::Member> members = Samples(GetParam());
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/ROUND.ZIP", zpack::BuildArchive(members));
  std::filesystem::create_directory(dir + "/out");
  ZunzipRun run = RunZunzip(dir, {"ROUND.ZIP", "out"});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << run.output;
  for (const zpack::Member& m : members) {
    std::string path = dir + "/out/" + m.name;
    // This has to come before the comparison: ReadFile gives empty bytes for a missing file, which
    // would pass as EMPTY.TXT.
    ASSERT_TRUE(FileExists(path)) << m.name;
    // Comparing inside EXPECT_TRUE keeps the members' bytes out of the failure message.
    EXPECT_TRUE(ReadFile(path) == m.data) << m.name << " differs";
    // 1994-03-01 12:00:00 local time, as the header has it.
    auto stamp = std::filesystem::last_write_time(path);
    // The file clock may count from another epoch than time_t, so the stamp goes through the
    // system clock first.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::file_clock::to_sys(stamp).time_since_epoch())
                       .count();
    std::tm local{};
    time_t t = static_cast<time_t>(seconds);
    // A DOS stamp carries no time zone, so it is checked as local time, whatever zone the tests
    // run in.
    localtime_r(&t, &local);
    EXPECT_EQ(local.tm_year, 94) << m.name;
    EXPECT_EQ(local.tm_hour, 12) << m.name;
  }
  // One line per member, with its size in front.
  EXPECT_NE(run.output.find("\n8193          out\\FULLPLUS.BIN ..."), std::string::npos)
      << run.output;
}

// 0 is stored, 1 shrunk, and 2 to 5 are reduced with factors 1 to 4.
INSTANTIATE_TEST_SUITE_P(Methods, RoundTrip, testing::Values(0, 1, 2, 3, 4, 5),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Method" + std::to_string(info.param);
                         });

TEST(ShrunkMembers, DebianUnzipAgrees) {
  // The shell's exit status tells whether unzip is on the path; the skip leaves the test at once.
  if (std::system("command -v unzip >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "unzip is not installed";
  std::vector<zpack::Member> members = Samples(1);
  std::string dir = MakeScratchDir();
  WriteFile(dir + "/S.ZIP", zpack::BuildArchive(members));
  // The steps are chained with &&, so a failure in any one makes the status nonzero. The log is
  // written in the scratch folder, beside u.
  std::string command = "cd '" + dir + "' && mkdir u && unzip -qq S.ZIP -d u > log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "see " << dir << "/log";
  for (const zpack::Member& m : members) {
    EXPECT_TRUE(ReadFile(dir + "/u/" + m.name) == m.data) << m.name << " differs";
  }
}

// An archive in the shared fixtures folder and the name of the member it is expected to unpack to.
struct Fixture {
  const char* archive;
  const char* member;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const Fixture& c, std::ostream* os) {
  *os << c.archive << " " << c.member;
}

class ForeignEncoder : public testing::TestWithParam<Fixture> {};

TEST_P(ForeignEncoder, DecodesWithoutCrcWarning) {
  std::string source = std::string(ZEPHYR_FIXTURES_DIR) + "/" + GetParam().archive;
  if (!FileExists(source)) GTEST_SKIP() << source << " is absent: the shared fixtures are not here";
  std::string dir = MakeScratchDir();
  std::filesystem::copy_file(source, dir + "/" + GetParam().archive);
  ZunzipRun run = RunZunzip(dir, {GetParam().archive});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // No output folder was given, so the member is looked for beside the archive.
  Bytes file = ReadFile(dir + "/" + GetParam().member);
  EXPECT_EQ(file.size(), 2048u);
  // Both archives must meet this one size and CRC, which are taken from the file on disk and not
  // from what the run reported.
  EXPECT_EQ(CrcOf(file), 0x8314DDD9u);
}

INSTANTIATE_TEST_SUITE_P(Archives, ForeignEncoder,
                         testing::Values(Fixture{"example-r.zip", "R.BIN"},
                                         Fixture{"example-s.zip", "S.BIN"}));

TEST(ForeignEncoder, BothFixturesHoldTheSameBytes) {
  std::string r = std::string(ZEPHYR_FIXTURES_DIR) + "/example-r.zip";
  std::string s = std::string(ZEPHYR_FIXTURES_DIR) + "/example-s.zip";
  if (!FileExists(r) || !FileExists(s)) GTEST_SKIP() << "the shared fixtures are not here";
  std::string dir = MakeScratchDir();
  // Both archives unpack into one folder; their members have different names, so neither replaces
  // the other.
  std::filesystem::copy_file(r, dir + "/R.ZIP");
  std::filesystem::copy_file(s, dir + "/S.ZIP");
  RunZunzip(dir, {"R.ZIP"});
  RunZunzip(dir, {"S.ZIP"});
  Bytes reduced = ReadFile(dir + "/R.BIN");
  // Without this, two failed runs would leave two missing files, both read as empty, and the
  // comparison would pass.
  EXPECT_FALSE(reduced.empty());
  EXPECT_EQ(reduced, ReadFile(dir + "/S.BIN"));
}

}  // namespace
