// Shrunk members built code by code. Codes are 9 bits wide until a 256,1 escape widens them,
// packed least significant bit first.
#include <gtest/gtest.h>

#include "test_support.h"
#include "tools/zpack/bit_writer.h"

namespace {

using namespace extract_test;

struct Code {
  uint32_t value;
  int width;
};

Bytes Pack(const std::vector<Code>& codes) {
  zpack::BitWriter w;
  for (const Code& c : codes) w.Put(c.value, c.width);
  return w.Finish();
}

struct Unpacked {
  ZunzipRun run;
  Bytes file;
};

// One shrunk member S.BIN whose CRC is that of `expected`.
Unpacked Unshrink(const Bytes& data, const Bytes& expected, const std::string& answers = "") {
  std::string dir = MakeScratchDir();
  RawMember m = Member("S.BIN", 1, CrcOf(expected), data, static_cast<int32_t>(expected.size()));
  WriteFile(dir + "/T.ZIP", RawArchive({m}));
  Unpacked u;
  u.run = RunZunzip(dir, {"T.ZIP"}, answers);
  u.file = ReadFile(dir + "/S.BIN");
  return u;
}

TEST(Unshrink, EmptyDataWritesNothing) {
  Unpacked u = Unshrink({}, {});
  EXPECT_EQ(u.run.exitCode, 0) << u.run.output;
  EXPECT_TRUE(u.file.empty());
}

TEST(Unshrink, CodeNotYetInTheTableRepeatsThePreviousFirstByte) {
  Unpacked u = Unshrink(Pack({{65, 9},     // "A"
                              {257, 9},    // not in the table yet: "A" + "A"; 257 := AA
                              {257, 9},    // now known: "AA"; 258 := AA + A
                              {258, 9}}),  // "AAA"
                        Text("AAAAAAAA"));
  EXPECT_EQ(u.run.exitCode, 0) << u.run.output;
  EXPECT_EQ(u.file, Text("AAAAAAAA"));
}

TEST(Unshrink, ThreeWidenEscapesGiveTwelveBitCodes) {
  Unpacked u = Unshrink(Pack({{66, 9},  // "B"
                              {256, 9},
                              {1, 9},  // 10 bits from here
                              {256, 10},
                              {1, 10},  // 11 bits
                              {256, 11},
                              {1, 11},      // 12 bits
                              {67, 12},     // "C"; 257 := BC
                              {257, 12}}),  // "BC"
                        Text("BCBC"));
  EXPECT_EQ(u.run.exitCode, 0) << u.run.output;
  EXPECT_EQ(u.file, Text("BCBC"));
}

TEST(Unshrink, PartialClearAfterTheTableFilledFreesTheLeavesSmallestFirst) {
  // 65 and then 7,935 more codes 65: each makes an entry 65+A, and the last fills 8191.
  std::vector<Code> codes{{65, 9}};
  for (int i = 0; i < 7935; ++i) codes.push_back({65, 9});
  codes.push_back({65, 9});  // table full: nothing is added
  codes.push_back({256, 9});
  codes.push_back({2, 9});    // every entry is a leaf: all of 257..8191 are freed
  codes.push_back({66, 9});   // "B"; the smallest free code, 257 := A + B
  codes.push_back({257, 9});  // "AB" (were 257 still free it would decode as "BB")
  Bytes expected(7937, 'A');
  expected.push_back('B');
  expected.push_back('A');
  expected.push_back('B');
  Unpacked u = Unshrink(Pack(codes), expected);
  EXPECT_EQ(u.run.exitCode, 0) << u.run.output;
  EXPECT_EQ(u.file, expected);
}

TEST(Unshrink, ParentOfASurvivingEntryIsNotClearedInTheSamePass) {
  // 257 := AA (used as a prefix by 258), 258 := AA+B. After the clear 257 still has its
  // child, so the next entry takes 259 (the smallest leaf), not 257.
  std::vector<Code> codes{{65, 9}, {65, 9}, {257, 9}, {66, 9}};  // A, A, AA, B
  // The entries made: after 65: 257 := A+A; after 257: 258 := A+A; after 66: 259 := AA+B.
  // 257 and 258 are both "AA"; 259 has 257 as its prefix, so 257 is a parent.
  codes.push_back({256, 9});
  codes.push_back({2, 9});    // frees 258 and 259 (leaves) and every unused code; 257 stays
  codes.push_back({67, 9});   // "C"; the smallest free code, 258 := B + C
  codes.push_back({257, 9});  // still "AA"
  codes.push_back({258, 9});  // "BC"
  Unpacked u = Unshrink(Pack(codes), Text("AAAABCAABC"));
  EXPECT_EQ(u.run.exitCode, 0) << u.run.output;
  EXPECT_EQ(u.file, Text("AAAABCAABC"));
}

TEST(Unshrink, EscapeWithAnotherSubCodeAsksForAKeyAndGoesOn) {
  Unpacked u = Unshrink(Pack({{65, 9}, {256, 9}, {3, 9}, {66, 9}}), Text("AB"), "x");
  EXPECT_EQ(u.run.exitCode, 0) << u.run.output;
  EXPECT_EQ(u.file, Text("AB"));
  EXPECT_NE(u.run.output.find("\nEncountered code 256 not followed by 1 or 2!\n\n"
                              "Press a key to continue ...\n"),
            std::string::npos)
      << u.run.output;
}

TEST(Unshrink, CodeAboveTheTableStopsTheProgram) {
  std::vector<Code> codes{{65, 9}};
  int width = 9;
  for (; width < 14; ++width) {
    codes.push_back({256, static_cast<int>(width)});
    codes.push_back({1, static_cast<int>(width)});
  }
  codes.push_back({8192, 14});
  Unpacked u = Unshrink(Pack(codes), Text("A"));
  EXPECT_EQ(u.run.exitCode, 2);
  EXPECT_NE(u.run.output.find("\nInvalid code encountered!\nReturning to DOS\n"), std::string::npos)
      << u.run.output;
}

TEST(Unshrink, EndlessChainStopsWithStackOverflow) {
  // 257 first: not in use, so it stands for its low byte 01. Then "A" makes the entry
  // 257 := 257 + A, an entry that is its own prefix; decoding 257 now never ends.
  // (The member declares room for the string, which is cut at its declared size otherwise.)
  Unpacked u = Unshrink(Pack({{257, 9}, {65, 9}, {257, 9}}), Bytes(20000, '?'));
  EXPECT_EQ(u.run.exitCode, 2);
  EXPECT_NE(u.run.output.find("\nStack Overflow (8192)!\n"), std::string::npos) << u.run.output;
  EXPECT_EQ(u.run.output.find("Returning to DOS"), std::string::npos);
  // What was decoded before the stop reached the file.
  EXPECT_EQ(u.file, Text("\x01"
                         "A"));
}

}  // namespace
