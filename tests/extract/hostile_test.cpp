// Hostile and damaged archives, in-process through the extraction library and the magazine's
// front on the DOS layer: output never past a member's declared size, the walk going on at
// the next header by the local header's sizes whatever the decoder took, headers cut short,
// names holding control characters, the archive itself named by a member, and every bit
// flip in the gallery archive's data costing only the member it hit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "extract/codec/codec.h"
#include "extract/extract.h"
#include "extract/extraction.h"
#include "extract/path_parts.h"
#include "memory_files.h"
#include "platform/dos.h"
#include "platform/key_buffer.h"
#include "platform/program.h"
#include "test_support.h"
#include "tools/zpack/zip_writer.h"

namespace {

using namespace extract_test;
using extract::HeaderResult;
using extract::Status;

struct Walked {
  std::vector<std::string> names;
  std::vector<Status> statuses;
  std::vector<Bytes> outputs;
  std::vector<bool> crcPassed;
  HeaderResult end = HeaderResult::kEnd;
};

Walked Walk(const Bytes& archive, extract::DataEndRule rule, size_t bufferSize = 8192) {
  MemoryArchive in(archive);
  std::vector<uint8_t> input(bufferSize), output(bufferSize);
  extract::Extraction x(in, input, output, rule);
  Walked w;
  for (;;) {
    HeaderResult h = x.NextMember();
    if (h != HeaderResult::kMember) {
      w.end = h;
      return w;
    }
    MemoryOutput out;
    CountingEvents events;
    extract::MemberResult r = x.DecodeMember(out, events);
    x.FlushOutput(out);
    w.names.push_back(x.MemberName());
    w.statuses.push_back(r.status);
    w.outputs.push_back(out.data);
    w.crcPassed.push_back(r.crc == x.Header().crc32);
  }
}

// A member's data packed by its method, with the sizes and CRC the header will claim.
RawMember Packed(const std::string& name, int method, const Bytes& data, int32_t declaredSize) {
  zpack::Member m{name, method, 0, data, -1};
  uint16_t flags = 0;
  Bytes packed = zpack::Compress(m, &flags);
  return Member(name, static_cast<uint16_t>(method), CrcOf(data), packed, declaredSize);
}

Bytes Prose(size_t size) {
  std::string text;
  for (int i = 0; text.size() < size; ++i)
    text += "Line " + std::to_string(i * 7919 % 10007) + " of the gallery's notes.\r\n";
  text.resize(size);
  return Text(text);
}

const RawMember kNext = Member("NEXT.TXT", 0, CrcOf(Text("next")), Text("next"), 4);

struct LyingCase {
  const char* name;
  RawMember member;
  size_t outputAtMost;  // the declared size
  Status status;
};
void PrintTo(const LyingCase& c, std::ostream* os) {
  *os << c.name;
}

RawMember WithPadding(RawMember m, size_t junk) {
  // Compressed size covering bytes the decoder never needs, which look like a header.
  for (size_t i = 0; i < junk; ++i) m.data.push_back(i % 4 == 0 ? 'P' : i % 4 == 1 ? 'K' : 3);
  return m;
}

std::vector<LyingCase> LyingCases() {
  Bytes big = Prose(338000);
  return {
      // 338 KB of shrunk data declared as 10 bytes once wrote 1.6 GB.
      {"ShrunkDeclaredAsTenBytes", Packed("BIG.TXT", 1, big, 10), 10, Status::kSizeExceeded},
      {"StoredLongerThanItsSize",
       Member("S.TXT", 0, CrcOf(Text("0123456789")), Text("0123456789ABCDEF"), 10), 10,
       Status::kSizeExceeded},
      // A reduced member stopped at its size once left the walk inside its data.
      {"ReducedDeclaredSmaller", Packed("R.TXT", 3, Prose(5000), 1000), 1000, Status::kDone},
      {"ReducedFactor4DeclaredSmaller", Packed("R4.TXT", 5, Prose(5000), 77), 77, Status::kDone},
      {"ShrunkWithDataAfterItsEnd", WithPadding(Packed("P.TXT", 1, Prose(3000), 3000), 40), 3000,
       Status::kDone},
      {"ReducedWithDataAfterItsEnd", WithPadding(Packed("Q.TXT", 2, Prose(3000), 3000), 40), 3000,
       Status::kDone},
      {"StoredDeclaredZero", Member("Z.TXT", 0, 0, Text("not empty"), 0), 0, Status::kSizeExceeded},
      {"ShrunkDeclaredZero", Packed("Y.TXT", 1, Prose(900), 0), 0, Status::kSizeExceeded},
  };
}

class LyingSizes : public testing::TestWithParam<LyingCase> {};

// Both ends-of-data rules, several buffer sizes: the member never comes out longer than it
// says, and the member after it is read from its own header.
TEST_P(LyingSizes, OutputStopsAtTheDeclaredSizeAndTheNextMemberIsIntact) {
  const LyingCase& c = GetParam();
  for (auto rule : {extract::DataEndRule::kPadOnes, extract::DataEndRule::kStop}) {
    for (size_t buffer : {size_t{61}, size_t{8192}}) {
      Walked w = Walk(RawArchive({c.member, kNext}), rule, buffer);
      ASSERT_EQ(w.names.size(), 2u) << "buffer " << buffer;
      EXPECT_EQ(w.end, HeaderResult::kEnd);
      EXPECT_LE(w.outputs[0].size(), c.outputAtMost);
      if (c.status == Status::kSizeExceeded) {
        EXPECT_EQ(w.statuses[0], Status::kSizeExceeded) << extract::StatusText(w.statuses[0]);
        EXPECT_EQ(w.outputs[0].size(), c.outputAtMost);
      }
      EXPECT_EQ(w.names[1], "NEXT.TXT");
      EXPECT_EQ(w.statuses[1], Status::kDone);
      EXPECT_EQ(w.outputs[1], Text("next"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, LyingSizes, testing::ValuesIn(LyingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

struct CutCase {
  const char* name;
  size_t keep;  // bytes of the second member's record kept
};
void PrintTo(const CutCase& c, std::ostream* os) {
  *os << c.name;
}

class CutHeader : public testing::TestWithParam<CutCase> {};

// Cut inside the second header: the first member is whole, the second is no member at all
// (it once came out under a name padded with FFh bytes).
TEST_P(CutHeader, IsDamagedAndMakesNoMember) {
  RawMember second = Member("SECOND.ANS", 0, 0, Text("x"), 1);
  second.extra = Bytes(12, 0);
  Bytes archive = LocalRecord(kNext);
  Bytes record = LocalRecord(second);
  archive.insert(archive.end(), record.begin(), record.begin() + GetParam().keep);
  Walked w = Walk(archive, extract::DataEndRule::kPadOnes);
  ASSERT_EQ(w.names.size(), 1u);
  EXPECT_EQ(w.names[0], "NEXT.TXT");
  EXPECT_EQ(w.end, HeaderResult::kCutShort);
}

INSTANTIATE_TEST_SUITE_P(Table, CutHeader,
                         testing::Values(CutCase{"InTheFixedFields", 17},
                                         CutCase{"InTheName", 30 + 4},
                                         CutCase{"InTheExtra", 30 + 10 + 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControlCharacters, AreFoundAndEscaped) {
  EXPECT_FALSE(extract::HoldsControlCharacters("PLAIN.TXT"));
  EXPECT_FALSE(extract::HoldsControlCharacters("\x82T\x82.TXT"));
  EXPECT_TRUE(extract::HoldsControlCharacters(std::string("README.TXT\0.EXE", 15)));
  EXPECT_EQ(extract::EscapeControlCharacters("EVIL.EXE\b\b\bTXT"), "EVIL.EXE\\x08\\x08\\x08TXT");
  EXPECT_EQ(extract::EscapeControlCharacters(std::string("README.TXT\0.EXE", 15)),
            "README.TXT\\x00.EXE");
  EXPECT_EQ(extract::EscapeControlCharacters("\x1b[2J\x7F.ANS"), "\\x1B[2J\\x7F.ANS");
}

// The magazine's extraction in a fresh drive C:, in-process, with keys typed ahead.
class HostileInMagazine : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDir();
    platform::SetDriveFolder(dir_);
    platform::AllowHostPaths(false);
    char program[] = "ZEPHYR.EXE";
    char* argv[] = {program};
    platform::SetProgramParameters(1, argv);
  }
  // Runs the extraction; "" when it returned, otherwise how the program ended.
  std::string Extract(const Bytes& archive, const std::string& keys = "") {
    WriteFile(dir_ + "/T.ZIP", archive);
    for (char k : keys) platform::PushKey(static_cast<uint8_t>(k), 0);
    std::string ended;
    try {
      extract::ExtractArchive("T.ZIP");
    } catch (const platform::ProgramEnd& end) {
      ended = "exit " + std::to_string(end.exitCode);
    }
    return ended;
  }
  std::vector<std::string> Entries() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir_;
};

TEST_F(HostileInMagazine, NamesWithControlCharactersAreNeverWrittenAndTheWalkGoesOn) {
  std::string ended =
      Extract(RawArchive({Member("EVIL.EXE\b\b\bTXT", 0, 0, Text("x"), 1),
                          Member(std::string("README.TXT\0.EXE", 15), 0, 0, Text("x"), 1),
                          Member("\x1b[2JART.ANS", 0, 0, Text("x"), 1), kNext}));
  EXPECT_EQ(ended, "");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"NEXT.TXT", "T.ZIP"}));
}

TEST_F(HostileInMagazine, AMemberNamingTheArchiveItselfIsRefused) {
  Bytes archive = RawArchive({Member("t.zip", 0, CrcOf(Text("over")), Text("over"), 4), kNext});
  // Asked first (the name is taken); yes is refused all the same.
  EXPECT_EQ(Extract(archive, "y"), "");
  EXPECT_EQ(ReadFile(dir_ + "/T.ZIP"), archive);
  EXPECT_EQ(ReadFile(dir_ + "/NEXT.TXT"), Text("next"));
}

TEST_F(HostileInMagazine, AHardLinkToTheArchiveIsRefusedToo) {
  Bytes archive = RawArchive({Member("COPY.ZIP", 0, CrcOf(Text("over")), Text("over"), 4), kNext});
  WriteFile(dir_ + "/T.ZIP", archive);
  std::filesystem::create_hard_link(dir_ + "/T.ZIP", dir_ + "/COPY.ZIP");
  EXPECT_EQ(Extract(archive, "y"), "");
  EXPECT_EQ(ReadFile(dir_ + "/T.ZIP"), archive);
  EXPECT_EQ(ReadFile(dir_ + "/COPY.ZIP"), archive);
  EXPECT_EQ(ReadFile(dir_ + "/NEXT.TXT"), Text("next"));
}

TEST_F(HostileInMagazine, AHeaderCutInItsNameEndsWithTheDamagedHeaderStopAndNoFile) {
  Bytes archive = LocalRecord(kNext);
  Bytes record = LocalRecord(Member("SECOND.ANS", 0, 0, Text("x"), 1));
  archive.insert(archive.end(), record.begin(), record.begin() + 34);
  EXPECT_EQ(Extract(archive), "exit 0");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"NEXT.TXT", "T.ZIP"}));
}

// zunzip's old form on the host (--dos): an output folder outside the current one, with links
// planted in it. Nothing is written through them, and nothing outside the folder changes.
TEST_F(HostileInMagazine, PlantedLinksInAHostOutputFolderAreReplacedNeverFollowed) {
  namespace fs = std::filesystem;
  std::string out = MakeScratchDir(), outside = MakeScratchDir();
  WriteFile(outside + "/victim.txt", "precious");
  WriteFile(outside + "/hard.txt", "linked from inside");
  fs::create_symlink(outside + "/victim.txt", out + "/LINK.TXT");
  fs::create_symlink(outside + "/created.txt", out + "/DANGLE.TXT");
  fs::create_hard_link(outside + "/hard.txt", out + "/HARD.TXT");
  fs::create_directory_symlink(outside, out + "/LINKDIR");
  auto member = [](const std::string& name) {
    return Member(name, 0, CrcOf(Text("archive")), Text("archive"), 7);
  };
  platform::AllowHostPaths(true);
  char program[] = "zunzip", folder[256];
  std::snprintf(folder, sizeof folder, "%s", out.c_str());
  char* argv[] = {program, program, folder};
  platform::SetProgramParameters(3, argv);
  std::string ended =
      Extract(RawArchive({member("LINK.TXT"), member("DANGLE.TXT"), member("HARD.TXT"),
                          member("LINKDIR/PWN.TXT"), member("linkdir/pwn2.txt"), kNext}),
              "yyy");
  platform::AllowHostPaths(false);
  EXPECT_EQ(ended, "");
  EXPECT_EQ(ReadFile(outside + "/victim.txt"), Text("precious"));
  EXPECT_EQ(ReadFile(outside + "/hard.txt"), Text("linked from inside"));
  EXPECT_FALSE(fs::exists(outside + "/created.txt"));
  EXPECT_FALSE(fs::exists(outside + "/PWN.TXT"));
  EXPECT_FALSE(fs::exists(outside + "/pwn2.txt"));
  for (const char* name : {"LINK.TXT", "DANGLE.TXT", "HARD.TXT"}) {
    EXPECT_FALSE(fs::is_symlink(out + "/" + name)) << name;
    EXPECT_EQ(ReadFile(out + "/" + name), Text("archive")) << name;
  }
  EXPECT_TRUE(fs::is_symlink(out + "/LINKDIR"));
  EXPECT_EQ(ReadFile(out + "/NEXT.TXT"), Text("next"));
}

// Every byte of member data in the gallery's own archive, one bit flipped: whatever the
// damaged member does, every other member comes out whole, and the damaged one never longer
// than it says. (Headers are left alone: a damaged header is a stop of its own.)
TEST(GalleryArchive, OneFlippedBitCostsOnlyTheMemberItHits) {
  Bytes archive = ReadFile(std::string(ZEPHYR_DISK) + "/Zephr1.dat");
  ASSERT_FALSE(archive.empty());
  Walked clean = Walk(archive, extract::DataEndRule::kPadOnes);
  ASSERT_EQ(clean.end, HeaderResult::kEnd);
  ASSERT_GE(clean.names.size(), 8u);
  // Where each member's data lies.
  struct Span {
    size_t begin, end;
    int32_t size;
  };
  std::vector<Span> spans;
  for (size_t at = 0; spans.size() < clean.names.size();) {
    auto u16 = [&](size_t i) { return archive[i] | archive[i + 1] << 8; };
    auto u32 = [&](size_t i) { return static_cast<uint32_t>(u16(i) | u16(i + 2) << 16); };
    size_t data = at + 30 + u16(at + 26) + u16(at + 28);
    spans.push_back({data, data + u32(at + 18), static_cast<int32_t>(u32(at + 22))});
    at = spans.back().end;
  }
  std::map<std::string, int> outcomes;
  int positions = 0;
  for (size_t m = 0; m < spans.size(); ++m) {
    for (size_t at = spans[m].begin; at < spans[m].end; ++at) {
      Bytes spoilt = archive;
      spoilt[at] ^= static_cast<uint8_t>(1u << (at % 8));
      Walked w = Walk(spoilt, extract::DataEndRule::kPadOnes);
      ++positions;
      ASSERT_EQ(w.end, HeaderResult::kEnd) << "flip at " << at;
      ASSERT_EQ(w.names, clean.names) << "flip at " << at;
      for (size_t i = 0; i < spans.size(); ++i) {
        if (i == m) continue;
        EXPECT_EQ(w.statuses[i], Status::kDone) << w.names[i] << ", flip at " << at;
        EXPECT_TRUE(w.outputs[i] == clean.outputs[i]) << w.names[i] << ", flip at " << at;
      }
      EXPECT_LE(w.outputs[m].size(), static_cast<size_t>(spans[m].size)) << "flip at " << at;
      std::string outcome = extract::StatusText(w.statuses[m]);
      if (w.statuses[m] == Status::kDone)
        outcome += w.crcPassed[m] ? ", CRC passed" : ", CRC failed";
      ++outcomes[outcome];
    }
  }
  std::string summary = std::to_string(positions) + " flips:";
  for (const auto& [what, count] : outcomes)
    summary += " " + what + " " + std::to_string(count) + ";";
  RecordProperty("outcomes", summary);
  std::cout << summary << "\n";
}

}  // namespace
