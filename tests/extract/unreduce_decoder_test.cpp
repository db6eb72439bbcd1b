// The reduce decoder in-process, each stream run over every split of its input and output
// buffers. With every follower set empty (256 counts of 0, six bits each: 192 zero bytes)
// each byte of the first stage is simply the next 8 bits, so the repeat-expansion stage can be
// fed its bytes directly.
#include <gtest/gtest.h>

#include <memory>

#include "decoder_support.h"
#include "extract/codec/unreduce.h"
#include "test_support.h"
#include "tools/zpack/bit_writer.h"

namespace {

using namespace extract_test;
using extract::DataEndRule;
using extract::Status;

Bytes Repeat(uint8_t b, size_t n) {
  return Bytes(n, b);
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

struct ReduceCase {
  std::string name;
  int factor;
  Bytes data;
  Bytes output;
  DataEndRule rule = DataEndRule::kStop;
  Status status = Status::kDone;
  int64_t size = -1;  // -1: the output's size
};

Bytes LongestDistance() {
  // Factor 4: "D", "C", then copies of the C at distance 1 (90 0F FF 00 is 0F + FF + 3 =
  // 273 bytes) up to 4,096 bytes; then V = F0 with distance byte FF: D = 15 * 256 + 255 + 1
  // = 4,096, which copies from the byte written 4,096 bytes before: the D.
  Bytes stage{0x44, 0x43};
  for (int i = 0; i < 14; ++i) stage.insert(stage.end(), {0x90, 0x0F, 0xFF, 0x00});
  stage.insert(stage.end(), {0x90, 0x0F, 0xFE, 0x00});  // 272 more: 4,096 in all
  stage.insert(stage.end(), {0x90, 0xF0, 0xFF});
  return NoFollowers(stage);
}

Bytes SingleFollower() {
  zpack::BitWriter w;
  for (int j = 255; j >= 1; --j) w.Put(0, 6);  // bytes 255..1: no followers
  w.Put(1, 6);                                 // byte 0: one follower,
  w.Put('A', 8);                               //   A
  w.Put(0, 1);                                 // after 0: a follower ...
  w.Put(0, 1);                                 //   number 0 (one bit even for one): A
  w.Put('B', 8);                               // after A (no set): the byte B
  return w.Finish();
}

// Only the follower sets: byte 0 has the one follower A, and the data ends there (193 bytes).
Bytes FollowerSetsOnly() {
  zpack::BitWriter w;
  for (int j = 255; j >= 1; --j) w.Put(0, 6);
  w.Put(1, 6);
  w.Put('A', 8);
  return w.Finish();
}

Bytes ThreeFollowers() {
  zpack::BitWriter w;
  for (int j = 255; j >= 1; --j) w.Put(0, 6);
  w.Put(3, 6);  // byte 0: three followers X Y Z, two index bits
  w.Put('X', 8);
  w.Put('Y', 8);
  w.Put('Z', 8);
  w.Put(1, 1);  // after 0: no follower but ...
  w.Put(0, 8);  //   the plain byte 00
  w.Put(0, 1);  // after 0 again: follower ...
  w.Put(2, 2);  //   number 2: Z
  return w.Finish();
}

std::vector<ReduceCase> Cases() {
  std::vector<ReduceCase> cases{
      // 90 00 is a literal 90.
      {"LiteralEscape", 1, NoFollowers({0x41, 0x90, 0x00, 0x42}), {0x41, 0x90, 0x42}},
      // V = 01: length 1 + 3, distance 0 * 256 + 0 + 1 = 1, repeating the A just written.
      {"OverlappingCopy", 1, NoFollowers({0x41, 0x90, 0x01, 0x00}), Repeat(0x41, 5)},
      // V = 7F: the length is the whole mask, so the next byte (01) adds to it: 7F + 1 + 3.
      {"LongLength", 1, NoFollowers({0x41, 0x90, 0x7F, 0x01, 0x00}), Repeat(0x41, 132)},
      // Factor 2: 90 3F FF 00 copies 3F + FF + 3 = 321 zeros from the fresh window. Then
      // V = 45: length 5 + 3, distance (45 >> 6) * 256 + 02 + 1 = 259, back to the 51.
      {"UpperDistanceBits", 2,
       NoFollowers(Join(
           {{0x90, 0x3F, 0xFF, 0x00}, {0x51, 0x52, 0x53}, Repeat(0x54, 256), {0x90, 0x45, 0x02}})),
       Join({Repeat(0, 321),
             {0x51, 0x52, 0x53},
             Repeat(0x54, 256),
             {0x51, 0x52, 0x53, 0x54, 0x54, 0x54, 0x54, 0x54}})},
      // Before the first byte the window holds zeros: distance 6 from the second byte.
      {"CopyFromBeforeTheStart", 1, NoFollowers({0x41, 0x90, 0x01, 0x05}), {0x41, 0, 0, 0, 0}},
      {"LongestDistanceStartsAtTheWritePositionItself", 4, LongestDistance(),
       Join({{0x44}, Repeat(0x43, 4095), {0x44, 0x43, 0x43}})},
      {"SingleFollowerStillTakesOneIndexBit", 1, SingleFollower(), Text("AB")},
      {"FollowerFlagOneReadsAPlainByte", 3, ThreeFollowers(), {0x00, 'Z'}},
      // The data ending early: the stop rule ends there and says so ...
      {"DataEndingEarlyStops", 1, NoFollowers(Text("ABCD")), Text("ABCD"), DataEndRule::kStop,
       Status::kDataEnded, 8},
      // ... the first reader's rule takes a missing byte as FF and runs on to the size.
      {"DataEndingEarlyPadsWithFF",
       1,
       NoFollowers(Text("ABC")),
       {0x41, 0x42, 0x43, 0xFF, 0xFF},
       DataEndRule::kPadOnes},
      // Byte 0 has a follower, so a flag comes first: missing, it counts as 1 and a plain
      // byte follows, missing too: FF (a flag of 0 would have given the follower A).
      {"MissingFlagCountsAsOne", 1, FollowerSetsOnly(), {0xFF, 0xFF}, DataEndRule::kPadOnes},
      // No step may write past the size: the copy is cut there.
      {"CopyPastTheSizeIsCut", 1, NoFollowers({0x41, 0x90, 0x01, 0x00}), Repeat(0x41, 3),
       DataEndRule::kStop, Status::kSizeExceeded, 3},
      // Size 0: the first reader tested the size after a step, so it took one. A 90h writes
      // nothing and ends it; any other byte would pass the size.
      {"SizeZeroWithEscapeTakesOneStep",
       1,
       NoFollowers({0x90, 0x41}),
       {},
       DataEndRule::kPadOnes,
       Status::kDone,
       0},
      {"SizeZeroWithAByteWritesNothing",
       1,
       NoFollowers({0x41}),
       {},
       DataEndRule::kPadOnes,
       Status::kSizeExceeded,
       0},
      // Under the stop rule a member of size 0 takes no step and is complete.
      {"SizeZeroUnderTheStopRuleTakesNoStep",
       1,
       NoFollowers({0x41}),
       {},
       DataEndRule::kStop,
       Status::kDone,
       0},
      {"EmptyMemberWithoutDataIsComplete", 1, {}, {}, DataEndRule::kStop, Status::kDone, 0},
  };
  return cases;
}

void PrintTo(const ReduceCase& c, std::ostream* os) {
  *os << c.name;
}

class UnreduceDecoderCases : public testing::TestWithParam<std::tuple<ReduceCase, Split>> {};

TEST_P(UnreduceDecoderCases, DecodeTheSameWhateverTheSplit) {
  const auto& [c, split] = GetParam();
  auto decoder = std::make_unique<extract::UnreduceDecoder>();
  uint32_t size = static_cast<uint32_t>(c.size < 0 ? c.output.size() : c.size);
  ASSERT_EQ(decoder->Reset(c.factor, size, c.rule), Status::kDone);
  Decoded d = RunDecoder(*decoder, c.data, split);
  EXPECT_FALSE(d.overran);
  EXPECT_FALSE(d.wroteOutside);
  EXPECT_EQ(d.status, c.status) << extract::StatusText(d.status);
  EXPECT_TRUE(d.output == c.output) << Hex(d.output) << " instead of " << Hex(c.output);
}

INSTANTIATE_TEST_SUITE_P(Streams, UnreduceDecoderCases,
                         testing::Combine(testing::ValuesIn(Cases()), testing::ValuesIn(Splits())),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

TEST(UnreduceDecoder, SizeZeroWithEscapeReadsTheStepsBits) {
  // The step after the follower sets takes 8 bits, so the first reader had fetched the byte
  // after them too: 192 + 1 bytes read, and the one after fetched ahead.
  auto decoder = std::make_unique<extract::UnreduceDecoder>();
  decoder->Reset(1, 0, DataEndRule::kPadOnes);
  Decoded d = RunDecoder(*decoder, NoFollowers({0x90, 0x41, 0x42}), Splits()[0]);
  EXPECT_EQ(d.status, Status::kDone);
  EXPECT_EQ(d.consumed, 193u);
  EXPECT_EQ(decoder->InputFetched(), 194u);
}

TEST(UnreduceDecoder, FactorOutOfRangeIsABadParameter) {
  auto decoder = std::make_unique<extract::UnreduceDecoder>();
  for (int factor : {0, 5, -1}) {
    EXPECT_EQ(decoder->Reset(factor, 10, DataEndRule::kStop), Status::kBadParameter) << factor;
    extract::StreamBuffers s;
    EXPECT_EQ(decoder->Run(s), Status::kBadParameter) << factor;
  }
}

}  // namespace
