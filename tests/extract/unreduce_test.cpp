// Reduced members built bit by bit. With every follower set empty (256 counts of 0, six bits
// each: 192 zero bytes) each byte of the first stage is simply the next 8 bits, so the
// repeat-expansion stage can be fed its bytes directly.
#include <gtest/gtest.h>

#include "test_support.h"
#include "tools/zpack/bit_writer.h"

namespace {

using namespace extract_test;

struct Unpacked {
  ZunzipRun run;
  Bytes file;
};

Unpacked Unreduce(int factor, const Bytes& data, const Bytes& expected) {
  std::string dir = MakeScratchDir();
  RawMember m = Member("R.BIN", static_cast<uint16_t>(factor + 1), CrcOf(expected), data,
                       static_cast<int32_t>(expected.size()));
  WriteFile(dir + "/T.ZIP", RawArchive({m}));
  Unpacked u;
  u.run = RunZunzip(dir, {"T.ZIP"});
  u.file = ReadFile(dir + "/R.BIN");
  return u;
}

struct ExpansionCase {
  const char* what;
  int factor;
  Bytes stage;  // bytes out of the follower stage
  Bytes output;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const ExpansionCase& c, std::ostream* os) {
  *os << c.what << ", factor " << c.factor;
}

class RepeatExpansion : public testing::TestWithParam<ExpansionCase> {};

TEST_P(RepeatExpansion, WritesTheExpandedBytes) {
  const ExpansionCase& c = GetParam();
  Unpacked u = Unreduce(c.factor, NoFollowers(c.stage), c.output);
  EXPECT_EQ(u.run.exitCode, 0) << u.run.output;
  EXPECT_EQ(u.file, c.output);
}

Bytes Repeat(uint8_t b, size_t n) {
  return Bytes(n, b);
}
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RepeatExpansion,
    testing::Values(
        // 90 00 is a literal 90.
        ExpansionCase{"literal escape", 1, {0x41, 0x90, 0x00, 0x42}, {0x41, 0x90, 0x42}},
        // V = 01: length 1 + 3, distance 0 * 256 + 0 + 1 = 1, repeating the A just written.
        ExpansionCase{"overlapping copy", 1, {0x41, 0x90, 0x01, 0x00}, Repeat(0x41, 5)},
        // V = 7F: the length is the whole mask, so the next byte (01) adds to it: 7F + 1 + 3.
        ExpansionCase{"long length", 1, {0x41, 0x90, 0x7F, 0x01, 0x00}, Repeat(0x41, 132)},
        // Factor 2: 90 3F FF 00 copies 3F + FF + 3 = 321 zeros from the fresh window. Then
        // V = 45: length 5 + 3, distance (45 >> 6) * 256 + 02 + 1 = 259, back to the 51.
        ExpansionCase{"upper distance bits", 2,
                      Join({{0x90, 0x3F, 0xFF, 0x00},
                            {0x51, 0x52, 0x53},
                            Repeat(0x54, 256),
                            {0x90, 0x45, 0x02}}),
                      Join({Repeat(0, 321),
                            {0x51, 0x52, 0x53},
                            Repeat(0x54, 256),
                            {0x51, 0x52, 0x53, 0x54, 0x54, 0x54, 0x54, 0x54}})},
        // Before the first byte the window holds zeros: distance 6 from the second byte.
        ExpansionCase{
            "copy from before the start", 1, {0x41, 0x90, 0x01, 0x05}, {0x41, 0, 0, 0, 0}}));

TEST(Unreduce, LongestDistanceStartsAtTheWritePositionItself) {
  // Factor 4: "D", "C", then copies of the C at distance 1 (90 0F FF 00 is 0F + FF + 3 =
  // 273 bytes) up to 4,096 bytes; then V = F0 with distance byte FF: D = 15 * 256 + 255 + 1
  // = 4,096, which copies from the byte written 4,096 bytes before: the D.
  Bytes stage{0x44, 0x43};
  for (int i = 0; i < 14; ++i) stage.insert(stage.end(), {0x90, 0x0F, 0xFF, 0x00});
  stage.insert(stage.end(), {0x90, 0x0F, 0xFE, 0x00});  // 272 more: 4,096 in all
  stage.insert(stage.end(), {0x90, 0xF0, 0xFF});
  Bytes expected = Join({{0x44}, Repeat(0x43, 4095), {0x44, 0x43, 0x43}});
  Unpacked u = Unreduce(4, NoFollowers(stage), expected);
  EXPECT_EQ(u.run.exitCode, 0) << u.run.output;
  EXPECT_EQ(u.file, expected);
}

TEST(Unreduce, SingleFollowerStillTakesOneIndexBit) {
  zpack::BitWriter w;
  for (int j = 255; j >= 1; --j) w.Put(0, 6);  // bytes 255..1: no followers
  w.Put(1, 6);                                 // byte 0: one follower,
  w.Put('A', 8);                               //   A
  w.Put(0, 1);                                 // after 0: a follower ...
  w.Put(0, 1);                                 //   number 0 (one bit even for one): A
  w.Put('B', 8);                               // after A (no set): the byte B
  Unpacked u = Unreduce(1, w.Finish(), Text("AB"));
  EXPECT_EQ(u.run.exitCode, 0) << u.run.output;
  EXPECT_EQ(u.file, Text("AB"));
}

TEST(Unreduce, FollowerFlagOneReadsAPlainByte) {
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
  Bytes expected{0x00, 'Z'};
  Unpacked u = Unreduce(3, w.Finish(), expected);
  EXPECT_EQ(u.run.exitCode, 0) << u.run.output;
  EXPECT_EQ(u.file, expected);
}

TEST(Unreduce, DataEndingEarlyFailsTheCrcCheck) {
  Bytes expected = Text("ABCDEFGH");
  Unpacked u = Unreduce(1, NoFollowers(Text("ABCD")), expected);
  EXPECT_EQ(u.run.exitCode, 1);
  EXPECT_NE(u.run.output.find("WARNING: File R.BIN fails CRC check!"), std::string::npos)
      << u.run.output;
  EXPECT_EQ(u.file, Text("ABCD"));
}

}  // namespace
