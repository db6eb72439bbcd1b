// Explode: first against members imploded by other people's encoders, then hand-built streams
// that show one rule each, then damage, then round trips through zpack's implode encoder.
#include "extract/codec/explode.h"

#include <gtest/gtest.h>

#include "codec_test_support.h"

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

}  // namespace
