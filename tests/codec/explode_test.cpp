// Explode: first against members imploded by other people's encoders, then hand-built streams
// that show one rule each, then zpack's implode encoder checked by Debian's unzip and round
// trips through it, then damage.
#include "extract/codec/explode.h"

#include <gtest/gtest.h>

#include <cstring>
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

// Streams built by hand, one rule each. Bits go into the stream lowest first; tree codes are
// read most significant bit first, so Code() writes them in that order.
class HandStream {
 public:
  HandStream& Put(uint32_t value, int bits) {
    for (int i = 0; i < bits; ++i) Bit((value >> i) & 1);
    return *this;
  }
  HandStream& Code(uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
    return *this;
  }
  HandStream& Bytes8(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) Put(b, 8);
    return *this;
  }
  Bytes Take() const { return bytes_; }

 private:
  void Bit(uint32_t b) {
    if (count_ % 8 == 0) bytes_.push_back(0);
    bytes_.back() = static_cast<uint8_t>(bytes_.back() | (b << (count_ % 8)));
    ++count_;
  }
  Bytes bytes_;
  size_t count_ = 0;
};

// A tree of 64 codes all 6 bits long: 4 bytes of runs (16 symbols, length 6: F5h), the count
// byte first (4 - 1). Codes are given from the last symbol up: symbol s has code 63 - s.
HandStream& Uniform64(HandStream& h) {
  return h.Bytes8({0x03, 0xF5, 0xF5, 0xF5, 0xF5});
}
// The literal tree the same way: 256 codes of 8 bits in 16 runs (F7h); symbol s has 255 - s.
HandStream& Uniform256(HandStream& h) {
  h.Put(0x0F, 8);
  for (int i = 0; i < 16; ++i) h.Put(0xF7, 8);
  return h;
}

struct HandCase {
  const char* name;
  uint16_t flags;
  Bytes stream;
  Bytes expected;
};
void PrintTo(const HandCase& c, std::ostream* os) {
  *os << c.name;
}

Bytes Text(const char* text) {
  return Bytes(text, text + std::strlen(text));
}

std::vector<HandCase> HandCases() {
  std::vector<HandCase> cases;
  {
    // Two trees, 4K: 'a' and 'b' as plain bytes, then a match 2 back (low six bits 1, high
    // part 0: code 63) of length 4 (less the minimum 2: symbol 2, code 61).
    HandStream h;
    Uniform64(Uniform64(h));
    h.Put(1, 1).Put('a', 8).Put(1, 1).Put('b', 8);
    h.Put(0, 1).Put(1, 6).Code(63, 6).Code(61, 6);
    cases.push_back({"TwoTreesLiteralsThenAMatch", 0, h.Take(), Text("ababab")});
  }
  {
    // Length symbol 63 takes a byte more: 2 + 63 + 10 = 75 copies of 'x' from 1 back.
    HandStream h;
    Uniform64(Uniform64(h));
    h.Put(1, 1).Put('x', 8);
    h.Put(0, 1).Put(0, 6).Code(63, 6).Code(0, 6).Put(10, 8);
    cases.push_back({"LengthSymbol63TakesAnExtraByte", 0, h.Take(), Bytes(76, 'x')});
  }
  {
    // Three trees: the literal through its tree ('a': code 255 - 97), and matches start at 3,
    // so length symbol 0 (code 63) copies three.
    HandStream h;
    Uniform64(Uniform64(Uniform256(h)));
    h.Put(1, 1).Code(255 - 'a', 8);
    h.Put(0, 1).Put(0, 6).Code(63, 6).Code(63, 6);
    cases.push_back({"ThreeTreesMatchesStartAtThree", 4, h.Take(), Text("aaaa")});
  }
  {
    // 8K: seven low bits. "abc", then 3 back (low 2, high 0) for 2 bytes, then 129 back
    // (low 0, high 1: code 62), before the member's first byte: what lies there is zeros.
    HandStream h;
    Uniform64(Uniform64(h));
    h.Put(1, 1).Put('a', 8).Put(1, 1).Put('b', 8).Put(1, 1).Put('c', 8);
    h.Put(0, 1).Put(2, 7).Code(63, 6).Code(63, 6);
    h.Put(0, 1).Put(0, 7).Code(62, 6).Code(63, 6);
    Bytes expected = Text("abcab");
    expected.insert(expected.end(), {0, 0});
    cases.push_back({"EightKHasSevenLowBitsAndZerosBeforeTheStart", 2, h.Take(), expected});
  }
  return cases;
}

class ExplodeHand : public testing::TestWithParam<HandCase> {};

TEST_P(ExplodeHand, DecodesWhateverTheSplit) {
  const HandCase& c = GetParam();
  for (const Split& split : AllSplits()) {
    Exploder decoder(c.flags, c.expected.size());
    Outcome o = Drive(decoder, c.stream, split);
    EXPECT_EQ(o.fault, "") << split.name;
    EXPECT_EQ(o.status, Status::kDone) << split.name << ": " << extract::StatusText(o.status);
    EXPECT_EQ(o.output, c.expected) << split.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Hand, ExplodeHand, testing::ValuesIn(HandCases()),
                         [](const auto& info) { return std::string(info.param.name); });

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
