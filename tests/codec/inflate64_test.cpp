// Deflate64: first against 7zz's members, then hand-built blocks that show what differs from
// deflate (code 285's 16 extra bits, distance codes 30 and 31), then faults and damage.
#include "extract/codec/inflate64.h"

#include <gtest/gtest.h>

#include <random>

#include "codec_test_support.h"
#include "made_archives.h"
#include "tools/zpack/bit_writer.h"

namespace {

using namespace codec_test;
using extract::Inflater64;
using extract::Status;

Outcome Inflate(const Bytes& data, uint64_t size, const Split& split = AllSplits()[0]) {
  Inflater64 decoder(size);
  return Drive(decoder, data, split);
}

class Inflate64Made : public testing::TestWithParam<std::tuple<std::string, Split>> {};

TEST_P(Inflate64Made, DecodesSevenZipsMembersWhateverTheSplit) {
  const auto& [name, split] = GetParam();
  std::string why;
  std::string dir = MadeArchives(&why);
  if (dir.empty()) GTEST_SKIP() << why;
  std::vector<ZipMember> members = ReadZip(dir + "/d64.zip");
  const ZipMember* m = FindMember(members, name);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->method, 9);
  Outcome o = Inflate(m->data, m->uncompressedSize, split);
  EXPECT_EQ(o.fault, "");
  EXPECT_EQ(o.status, Status::kDone) << extract::StatusText(o.status);
  EXPECT_TRUE(o.output == *SampleBytes(name)) << "output differs, " << o.output.size() << " bytes";
  EXPECT_EQ(Crc32(o.output), m->crc);
}

INSTANTIATE_TEST_SUITE_P(SevenZip, Inflate64Made,
                         testing::Combine(  // (7zz stores the noise and the one byte.)
                             testing::Values("TEXT.TXT", "BINARY.BIN", "RUNS.BIN", "FAR.BIN"),
                             testing::ValuesIn(AllSplits())),
                         [](const auto& info) {
                           std::string n = std::get<0>(info.param);
                           n = n.substr(0, n.find('.'));
                           return n + "_" + std::get<1>(info.param).name;
                         });

// Deflate's bits: header fields lowest bit first, Huffman codes highest bit first.
class Blocks {
 public:
  Blocks& Bits(uint32_t value, int count) {
    w_.Put(value, count);
    return *this;
  }
  Blocks& Code(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i) reversed |= ((code >> i) & 1u) << (length - 1 - i);
    w_.Put(reversed, length);
    return *this;
  }
  // Fixed-code symbols: literals 0-143 are 8 bits from 30h, 256-279 7 bits from 0,
  // 280-287 8 bits from C0h; distances 5 bits.
  Blocks& Literal(uint8_t c) { return c < 144 ? Code(0x30 + c, 8) : Code(0x190 + c - 144, 9); }
  Blocks& LengthCode(unsigned sym) {
    return sym < 280 ? Code(sym - 256, 7) : Code(0xC0 + sym - 280, 8);
  }
  Blocks& Distance(unsigned code) { return Code(code, 5); }
  Bytes Finish() { return w_.Finish(); }

 private:
  zpack::BitWriter w_;
};

TEST(Inflate64Blocks, LengthCode285CarriesSixteenExtraBits) {
  Bytes data = Blocks()
                   .Bits(1, 1)       // final block
                   .Bits(1, 2)       // fixed codes
                   .Literal('a')     // "a"
                   .LengthCode(285)  // length 3 + the 16 extra bits
                   .Bits(997, 16)    // length 1000 (deflate would take 258 and no extra bits)
                   .Distance(0)      // distance 1: repeat the "a"
                   .LengthCode(256)  // end of block
                   .Finish();
  Outcome o = Inflate(data, 1001);
  EXPECT_EQ(o.status, Status::kDone);
  EXPECT_EQ(o.output, Bytes(1001, 'a'));
}

TEST(Inflate64Blocks, DistanceCodes30And31ReachBeyond32K) {
  Bytes history = SampleNoise(60000, 9);
  Bytes expected = history;
  Blocks b;
  b.Bits(0, 1).Bits(0, 2);       // a stored block, not final
  Bytes head = b.Finish();       // padded to the byte boundary
  head.push_back(60000 & 0xFF);  // LEN
  head.push_back(60000 >> 8);
  head.push_back(static_cast<uint8_t>(~60000 & 0xFF));  // NLEN
  head.push_back(static_cast<uint8_t>((~60000 >> 8) & 0xFF));
  head.insert(head.end(), history.begin(), history.end());
  Bytes codes = Blocks()
                    .Bits(1, 1)       // final block
                    .Bits(1, 2)       // fixed codes
                    .LengthCode(257)  // length 3
                    .Distance(30)     // 32769 + 14 extra bits
                    .Bits(100, 14)    // distance 32869
                    .LengthCode(258)  // length 4
                    .Distance(31)     // 49153 + 14 extra bits
                    .Bits(10000, 14)  // distance 59153
                    .LengthCode(256)
                    .Finish();
  head.insert(head.end(), codes.begin(), codes.end());
  for (size_t i = 0; i < 3; ++i) expected.push_back(expected[60000 - 32869 + i]);
  size_t at = expected.size() - 59153;
  for (size_t i = 0; i < 4; ++i) expected.push_back(expected[at + i]);
  for (const Split& split : AllSplits()) {
    Outcome o = Inflate(head, expected.size(), split);
    EXPECT_EQ(o.status, Status::kDone) << split.name;
    EXPECT_TRUE(o.output == expected) << split.name;
  }
}

struct FaultCase {
  const char* name;
  Bytes data;
  uint64_t size;
  Status status;
  size_t outputSize;  // bytes given out before the fault
};

std::vector<FaultCase> FaultCases() {
  return {
      {"BlockTypeThree", Blocks().Bits(1, 1).Bits(3, 2).Finish(), 10, Status::kInvalidCode, 0},
      {"StoredLengthsDisagree", Bytes{0x01, 0x05, 0x00, 0xFB, 0xFF, 'h', 'e', 'l', 'l', 'o'}, 5,
       Status::kInvalidCode, 0},
      {"StoredBlockCutShort", Bytes{0x01, 0x05, 0x00, 0xFA, 0xFF, 'h', 'e'}, 5, Status::kDataEnded,
       2},
      // "a", then a match 2 back when only 1 byte exists.
      {"DistanceBeforeTheFirstByte",
       Blocks().Bits(1, 1).Bits(1, 2).Literal('a').LengthCode(257).Distance(1).Finish(), 10,
       Status::kInvalidCode, 1},
      // Lengths 286 and 287 have fixed codes but no meaning.
      {"LengthCode286", Blocks().Bits(1, 1).Bits(1, 2).Literal('a').LengthCode(286).Finish(), 10,
       Status::kInvalidCode, 1},
      // Three literals where two were declared: two come out, then the fault.
      {"MoreThanTheDeclaredSize",
       Blocks()
           .Bits(1, 1)
           .Bits(1, 2)
           .Literal('x')
           .Literal('y')
           .Literal('z')
           .LengthCode(256)
           .Finish(),
       2, Status::kSizeExceeded, 2},
      // A match running past the declared size stops at it.
      {"MatchPastTheDeclaredSize",
       Blocks()
           .Bits(1, 1)
           .Bits(1, 2)
           .Literal('x')
           .LengthCode(285)
           .Bits(100, 16)
           .Distance(0)
           .LengthCode(256)
           .Finish(),
       50, Status::kSizeExceeded, 50},
      // Dynamic block: 257 literal codes, 1 distance, 4 code-length codes; lengths of the
      // code-length code 16, 17, 18, 0 all 0: no code at all.
      {"EmptyCodeLengthCode",
       Blocks()
           .Bits(1, 1)
           .Bits(2, 2)
           .Bits(0, 5)
           .Bits(0, 5)
           .Bits(0, 4)
           .Bits(0, 12)
           .Bits(0, 8)
           .Finish(),
       10, Status::kInvalidCode, 0},
      // Dynamic block whose first code length is "repeat the previous" (16): nothing before it.
      {"RepeatWithNothingBefore",
       Blocks()
           .Bits(1, 1)
           .Bits(2, 2)
           .Bits(0, 5)
           .Bits(0, 5)
           .Bits(0, 4)  // 4 code-length codes
           .Bits(1, 3)
           .Bits(0, 3)
           .Bits(0, 3)
           .Bits(1, 3)  // 16 and 0 have 1-bit codes
           .Code(1, 1)  // 16 (0 takes code 0, 16 code 1)
           .Bits(0, 2)
           .Finish(),
       10, Status::kInvalidCode, 0},
      {"Empty", Bytes{}, 10, Status::kDataEnded, 0},
  };
}

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

class Inflate64Fault : public testing::TestWithParam<FaultCase> {};

TEST_P(Inflate64Fault, StopsWithItsStatusWhateverTheSplit) {
  const FaultCase& c = GetParam();
  for (const Split& split : AllSplits()) {
    Outcome o = Inflate(c.data, c.size, split);
    EXPECT_EQ(o.fault, "") << split.name;
    EXPECT_EQ(o.status, c.status) << split.name << ": " << extract::StatusText(o.status);
    EXPECT_EQ(o.output.size(), c.outputSize) << split.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Hand, Inflate64Fault, testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every way of cutting a member short or spoiling its bytes ends in a status, with no more than
// the declared size given out, and what comes out before a cut is the member's start.
TEST(Inflate64Damage, CutsAndFlippedBytesEndInAStatus) {
  std::string why;
  std::string dir = MadeArchives(&why);
  if (dir.empty()) GTEST_SKIP() << why;
  std::vector<ZipMember> members = ReadZip(dir + "/d64.zip");
  for (const char* name : {"TEXT.TXT", "BINARY.BIN", "FAR.BIN"}) {
    const ZipMember* m = FindMember(members, name);
    ASSERT_NE(m, nullptr);
    const Bytes& expected = *SampleBytes(name);
    for (size_t k = 0; k < 60; ++k) {
      size_t cut = k < 30 ? k : m->data.size() * (k - 29) / 31;
      Bytes shortData(m->data.begin(), m->data.begin() + static_cast<long>(cut));
      Outcome o = Inflate(shortData, m->uncompressedSize);
      EXPECT_NE(o.status, Status::kDone) << name << " cut at " << cut;
      ASSERT_LE(o.output.size(), expected.size());
      EXPECT_TRUE(std::equal(o.output.begin(), o.output.end(), expected.begin()))
          << name << " cut at " << cut;
    }
    std::mt19937 rng(5);
    for (int k = 0; k < 40; ++k) {
      Bytes spoilt = m->data;
      spoilt[rng() % spoilt.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
      Outcome o = Inflate(spoilt, m->uncompressedSize, AllSplits()[k % AllSplits().size()]);
      EXPECT_EQ(o.fault, "");
      EXPECT_LE(o.output.size(), m->uncompressedSize);
    }
  }
}

}  // namespace
