// Explode: first against members imploded by other people's encoders, then zpack's implode
// encoder checked by Debian's unzip and round trips through it, then damage.
#include "extract/codec/explode.h"

#include <gtest/gtest.h>

#include <random>

#include "codec_test_support.h"
#include "made_archives.h"
#include "tools/zpack/implode.h"
#include "tools/zpack/zip_writer.h"

namespace {

using namespace codec_test;
using extract::Exploder;
using extract::Status;

struct FixtureCase {
  const char* archive;
  const char* member;
  uint16_t flags;  // bits 1 and 2 as the archive gives them
  uint64_t size;
  uint32_t crc;
  const char* name;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) {
  *os << c.name;
}

// Sizes and CRCs as the fixtures' README gives them.
const FixtureCase kFixtures[] = {
    {"example-i.zip", "I.BIN", 0, 2048, 0x8314DDD9, "Dict4KTwoTrees"},
    {"HWIMPODE.ZIP", "TESTDAT1.TXT", 6, 2009, 0xC71A6911, "Dict8KThreeTreesText1"},
    {"HWIMPODE.ZIP", "TESTDAT2.TXT", 6, 469, 0xC8DDC359, "Dict8KThreeTreesText2"},
    {"HWIMPODE.ZIP", "TESTDAT3.TXT", 6, 81410, 0xC065E9C4, "Dict8KThreeTreesText3"},
};

class ExplodeFixture : public testing::TestWithParam<std::tuple<FixtureCase, Split>> {};

TEST_P(ExplodeFixture, DecodesExactlyWhateverTheSplit) {
  const auto& [fixture, split] = GetParam();
  std::string path = FixturesDir() + "/" + fixture.archive;
  std::vector<ZipMember> members = ReadZip(path);
  if (members.empty()) GTEST_SKIP() << "no fixture at " << path;
  const ZipMember* m = FindMember(members, fixture.member);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->method, 6);
  ASSERT_EQ(m->flags & 6, fixture.flags);
  ASSERT_EQ(m->uncompressedSize, fixture.size);
  Exploder decoder(m->flags, m->uncompressedSize);
  Outcome o = Drive(decoder, m->data, split);
  EXPECT_EQ(o.fault, "");
  EXPECT_EQ(o.status, Status::kDone) << extract::StatusText(o.status);
  EXPECT_EQ(o.output.size(), fixture.size);
  EXPECT_EQ(Crc32(o.output), fixture.crc);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ExplodeFixture,
                         testing::Combine(testing::ValuesIn(kFixtures),
                                          testing::ValuesIn(AllSplits())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// The four forms zpack writes: the dictionary (flag bit 1) and the literal tree (bit 2).
struct Form {
  uint16_t flags;
  const char* name;
};
void PrintTo(const Form& f, std::ostream* os) {
  *os << f.name;
}
const Form kForms[] = {
    {0, "Dict4KTwoTrees"}, {2, "Dict8KTwoTrees"}, {4, "Dict4KThreeTrees"}, {6, "Dict8KThreeTrees"}};

// Our encoder checked by Debian's unzip first, so that the round trips below are not our pair
// agreeing with itself.
TEST(ImplodeEncoder, UnzipReadsEveryFormExactly) {
  if (!HaveProgram("unzip")) GTEST_SKIP() << "needs Debian's unzip";
  std::string dir = MakeScratchDir();
  for (const Form& form : kForms) {
    std::vector<zpack::Member> members;
    for (const SampleFile& f : SampleFiles())
      members.push_back({f.name, 6, (0x1C61u << 16) | 0x6000u, f.bytes, form.flags});
    WriteFile(dir + "/i.zip", zpack::BuildArchive(members));
    std::vector<ZipMember> read = ReadZip(dir + "/i.zip");
    ASSERT_EQ(read.size(), members.size());
    for (const ZipMember& m : read) EXPECT_EQ(m.flags & 6, form.flags) << m.name;
    EXPECT_TRUE(RunCommand("unzip -tqq '" + dir + "/i.zip'")) << form.name;
    for (const SampleFile& f : SampleFiles()) {
      std::string out = dir + "/" + f.name;
      ASSERT_TRUE(RunCommand("unzip -p '" + dir + "/i.zip' " + f.name + " > '" + out + "'"));
      EXPECT_EQ(ReadFile(out), f.bytes) << form.name << " " << f.name;
    }
  }
}

class ImplodeRoundTrip : public testing::TestWithParam<std::tuple<Form, Split>> {};

TEST_P(ImplodeRoundTrip, EverySampleComesBackExactly) {
  const auto& [form, split] = GetParam();
  for (const SampleFile& f : SampleFiles()) {
    Bytes packed = zpack::Implode(f.bytes, form.flags);
    Exploder decoder(form.flags, f.bytes.size());
    Outcome o = Drive(decoder, packed, split);
    EXPECT_EQ(o.fault, "") << f.name;
    EXPECT_EQ(o.status, Status::kDone) << f.name << ": " << extract::StatusText(o.status);
    EXPECT_TRUE(o.output == f.bytes)
        << f.name << ": " << o.output.size() << " bytes of " << f.bytes.size();
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ImplodeRoundTrip,
                         testing::Combine(testing::ValuesIn(kForms),
                                          testing::ValuesIn(AllSplits())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// The smallest form is the one zpack picks when not told: the literal tree pays on text, the
// 8K dictionary on a long text, plain literals on bytes that do not compress.
TEST(ImplodeEncoder, PicksTheSmallestForm) {
  for (const SampleFile& f : SampleFiles()) {
    uint16_t chosen = zpack::SmallestImplodeFlags(f.bytes);
    size_t size = zpack::Implode(f.bytes, chosen).size();
    for (const Form& form : kForms) EXPECT_LE(size, zpack::Implode(f.bytes, form.flags).size());
  }
  EXPECT_EQ(zpack::SmallestImplodeFlags(*SampleBytes("TEXT.TXT")), 6);
  EXPECT_EQ(zpack::SmallestImplodeFlags(*SampleBytes("NOISE.BIN")) & 4, 0);
}

// A member cut short ends in kDataEnded with the member's start given out; declared sizes that
// do not fit the data end in their status; spoilt bytes end in some status with nothing given
// past the declared size.
TEST(ImplodeDamage, CutsSizesAndFlippedBytesEndInAStatus) {
  // The splits that cut in many places without a buffer a byte (those run in the round trips).
  const Split splits[] = {AllSplits()[0], AllSplits()[4], AllSplits()[5], AllSplits()[6]};
  for (const Form& form : kForms) {
    for (const char* name : {"TEXT.TXT", "BINARY.BIN", "FAR.BIN"}) {
      const Bytes& expected = *SampleBytes(name);
      Bytes packed = zpack::Implode(expected, form.flags);
      for (size_t k = 0; k < 40; ++k) {
        size_t cut = k < 20 ? k : packed.size() * (k - 19) / 21;
        Bytes shortData(packed.begin(), packed.begin() + static_cast<long>(cut));
        Exploder decoder(form.flags, expected.size());
        Outcome o = Drive(decoder, shortData, splits[k % 4]);
        EXPECT_EQ(o.fault, "");
        EXPECT_EQ(o.status, cut == 0 || cut < packed.size() ? Status::kDataEnded : Status::kDone)
            << form.name << " " << name << " cut at " << cut;
        ASSERT_LE(o.output.size(), expected.size());
        EXPECT_TRUE(std::equal(o.output.begin(), o.output.end(), expected.begin()))
            << form.name << " " << name << " cut at " << cut;
      }
      {
        Exploder decoder(form.flags, expected.size() + 1);
        Outcome o = Drive(decoder, packed, AllSplits()[4]);
        EXPECT_EQ(o.status, Status::kDataEnded) << form.name << " " << name;
        EXPECT_TRUE(o.output == expected);
      }
      std::mt19937 rng(5);
      for (int k = 0; k < 40; ++k) {
        Bytes spoilt = packed;
        spoilt[rng() % spoilt.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
        Exploder decoder(form.flags, expected.size());
        Outcome o = Drive(decoder, spoilt, splits[k % 4]);
        EXPECT_EQ(o.fault, "");
        EXPECT_LE(o.output.size(), expected.size());
      }
    }
  }
}

// A match that runs past the declared size: the bytes up to the size come out, then
// kSizeExceeded. "aaaa" imploded is a literal and a match of three; declared as 2 bytes long
// the match overruns it.
TEST(ImplodeDamage, MatchPastTheDeclaredSizeIsSizeExceeded) {
  Bytes four = {'a', 'a', 'a', 'a'};
  for (const Form& form : kForms) {
    Bytes packed = zpack::Implode(four, form.flags);
    for (const Split& split : AllSplits()) {
      Exploder decoder(form.flags, 2);
      Outcome o = Drive(decoder, packed, split);
      EXPECT_EQ(o.fault, "");
      EXPECT_EQ(o.status, Status::kSizeExceeded) << form.name << " " << split.name;
      EXPECT_EQ(o.output, (Bytes{'a', 'a'})) << form.name << " " << split.name;
    }
  }
}

}  // namespace
