// The shrink decoder in-process on streams built code by code, each run over every split of
// its input and output buffers: the same bytes, status and notices whatever the split. Codes
// are 9 bits wide until a 256,1 escape widens them, packed least significant bit first.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <utility>

#include "decoder_support.h"
#include "extract/codec/stored.h"
#include "extract/codec/unreduce.h"
#include "extract/codec/unshrink.h"
#include "test_support.h"
#include "tools/zpack/bit_writer.h"

namespace {

using namespace extract_test;
using extract::Status;

struct Code {
  uint32_t value;
  int width;
};

Bytes Pack(const std::vector<Code>& codes) {
  zpack::BitWriter w;
  for (const Code& c : codes) w.Put(c.value, c.width);
  return w.Finish();
}

struct ShrinkCase {
  std::string name;
  Bytes data;
  Bytes output;
  Status status = Status::kDone;
  int notices = 0;
};

std::vector<Code> WidenTo(int width, std::vector<Code> codes) {
  for (int w = 9; w < width; ++w) {
    codes.push_back({256, w});
    codes.push_back({1, w});
  }
  return codes;
}

ShrinkCase FullTableThenClear() {
  // 65 and then 7,935 more codes 65: each makes an entry 65+A, and the last fills 8191.
  std::vector<Code> codes{{65, 9}};
  for (int i = 0; i < 7935; ++i) codes.push_back({65, 9});
  codes.push_back({65, 9});  // table full: nothing is added
  codes.push_back({256, 9});
  codes.push_back({2, 9});    // every entry is a leaf: all of 257..8191 are freed
  codes.push_back({66, 9});   // "B"; the smallest free code, 257 := A + B
  codes.push_back({257, 9});  // "AB" (were 257 still free it would decode as "BB")
  Bytes expected(7937, 'A');
  for (char c : {'B', 'A', 'B'}) expected.push_back(static_cast<uint8_t>(c));
  return {"PartialClearAfterTheTableFilledFreesTheLeavesSmallestFirst", Pack(codes), expected};
}

std::vector<ShrinkCase> Cases() {
  std::vector<ShrinkCase> cases;
  cases.push_back({"EmptyDataWritesNothing", {}, {}});
  cases.push_back({"CodeNotYetInTheTableRepeatsThePreviousFirstByte",
                   Pack({{65, 9},     // "A"
                         {257, 9},    // not in the table yet: "A" + "A"; 257 := AA
                         {257, 9},    // now known: "AA"; 258 := AA + A
                         {258, 9}}),  // "AAA"
                   Text("AAAAAAAA")});
  {
    std::vector<Code> codes = WidenTo(12, {{66, 9}});  // "B", then 10, 11 and 12 bits
    codes.push_back({67, 12});                         // "C"; 257 := BC
    codes.push_back({257, 12});                        // "BC"
    cases.push_back({"ThreeWidenEscapesGiveTwelveBitCodes", Pack(codes), Text("BCBC")});
  }
  cases.push_back(FullTableThenClear());
  // 257 := AA (used as a prefix by 259), 258 := AA, 259 := AA+B. After the clear 257 still
  // has its child, so the next entry takes 258 (the smallest leaf), not 257.
  cases.push_back({"ParentOfASurvivingEntryIsNotClearedInTheSamePass",
                   Pack({{65, 9},
                         {65, 9},
                         {257, 9},
                         {66, 9},
                         {256, 9},
                         {2, 9},      // frees 258 and 259 and every unused code; 257 stays
                         {67, 9},     // "C"; the smallest free code, 258 := B + C
                         {257, 9},    // still "AA"
                         {258, 9}}),  // "BC"
                   Text("AAAABCAABC")});
  cases.push_back({"EscapeWithAnotherSubCodeIsANoticeAndDecodingGoesOn",
                   Pack({{65, 9}, {256, 9}, {3, 9}, {66, 9}}), Text("AB"), Status::kDone, 1});
  // The data ends where the sub-code should be: a notice, then the end.
  cases.push_back(
      {"EscapeAtTheEndOfTheDataIsANotice", Pack({{65, 9}, {256, 9}}), Text("A"), Status::kDone, 1});
  {
    std::vector<Code> codes = WidenTo(14, {{65, 9}});
    codes.push_back({8192, 14});
    cases.push_back({"CodeAboveTheTableIsInvalid", Pack(codes), Text("A"), Status::kInvalidCode});
  }
  {
    std::vector<Code> codes = WidenTo(16, {{65, 9}});
    codes.push_back({256, 16});
    codes.push_back({1, 16});  // the width stays at 16
    codes.push_back({66, 16});
    cases.push_back({"WidthStopsGrowingAtSixteenBits", Pack(codes), Text("AB")});
  }
  // 257 first: not in use, so it stands for its low byte 01. Then "A" makes the entry
  // 257 := 257 + A, an entry that is its own prefix; decoding 257 now never ends.
  cases.push_back({"EndlessChainIsAStackOverflow", Pack({{257, 9}, {65, 9}, {257, 9}}),
                   Text("\x01"
                        "A"),
                   Status::kStackOverflow});
  return cases;
}

void PrintTo(const ShrinkCase& c, std::ostream* os) {
  *os << c.name;
}

class UnshrinkDecoderCases : public testing::TestWithParam<std::tuple<ShrinkCase, Split>> {};

TEST_P(UnshrinkDecoderCases, DecodeTheSameWhateverTheSplit) {
  const auto& [c, split] = GetParam();
  auto decoder = std::make_unique<extract::UnshrinkDecoder>();
  Decoded d = RunDecoder(*decoder, c.data, split);
  EXPECT_FALSE(d.overran);
  EXPECT_FALSE(d.wroteOutside);
  EXPECT_EQ(d.status, c.status) << extract::StatusText(d.status);
  EXPECT_EQ(d.notices, c.notices);
  EXPECT_TRUE(d.output == c.output) << Hex(d.output) << " instead of " << Hex(c.output);
  if (c.status == Status::kDone) {
    EXPECT_EQ(d.consumed, c.data.size());
  }
}

INSTANTIATE_TEST_SUITE_P(Streams, UnshrinkDecoderCases,
                         testing::Combine(testing::ValuesIn(Cases()), testing::ValuesIn(Splits())),
                         [](const auto& info) {
                           return std::get<0>(info.param).name + "_" + std::get<1>(info.param).name;
                         });

TEST(UnshrinkDecoder, ResetDecodesTheNextMemberAfresh) {
  auto decoder = std::make_unique<extract::UnshrinkDecoder>();
  Bytes first = Packed(Text("the first member, the first member"), 1);
  Bytes second = Packed(Text("another one entirely"), 1);
  EXPECT_EQ(RunDecoder(*decoder, first, Splits()[0]).output,
            Text("the first member, the first member"));
  decoder->Reset();
  EXPECT_EQ(RunDecoder(*decoder, second, Splits()[0]).output, Text("another one entirely"));
}

// The pull helpers over a source and a sink: a sink that cannot take the output stops the
// decoding with a failure, never with "done"; notices reach the sink and decoding goes on.
class ChunkSource final : public extract::ByteSource {
 public:
  explicit ChunkSource(Bytes bytes) : bytes_(std::move(bytes)) {}
  std::span<const uint8_t> Next() override {
    std::span<const uint8_t> all(bytes_);
    size_t n = std::min<size_t>(7, bytes_.size() - at_);
    at_ += n;
    return all.subspan(at_ - n, n);
  }
  void GiveBack(size_t count) override { at_ -= count; }
  size_t At() const { return at_; }

 private:
  Bytes bytes_;
  size_t at_ = 0;
};

class LimitedSink final : public extract::ByteSink {
 public:
  explicit LimitedSink(size_t limit) : limit_(limit) {}
  bool Write(std::span<const uint8_t> bytes) override {
    if (bytes_.size() + bytes.size() > limit_) return false;
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return true;
  }
  void OnNotice(extract::Notice notice) override {
    if (notice == extract::Notice::kShrinkBadEscape) ++notices_;
  }
  Bytes bytes_;
  int notices_ = 0;

 private:
  size_t limit_;
};

TEST(PullHelpers, ASinkThatCannotWriteIsAFailureOfEveryMethod) {
  Bytes text(100000, 0);
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<uint8_t>("zephyr "[i % 7] + i / 997);
  struct Method {
    const char* name;
    std::function<Status(extract::ByteSource&, extract::ByteSink&)> run;
    Bytes data;
  };
  const Method methods[] = {
      {"stored", [&](auto& in, auto& out) { return extract::CopyStored(in, out, text.size()); },
       text},
      {"shrunk", [](auto& in, auto& out) { return extract::Unshrink(in, out); }, Packed(text, 1)},
      {"reduced",
       [&](auto& in, auto& out) {
         return extract::Unreduce(in, out, 2, static_cast<uint32_t>(text.size()),
                                  extract::DataEndRule::kStop);
       },
       Packed(text, 3)},
  };
  for (const Method& m : methods) {
    ChunkSource whole(m.data);
    LimitedSink roomy(text.size());
    EXPECT_EQ(m.run(whole, roomy), Status::kDone) << m.name;
    EXPECT_TRUE(roomy.bytes_ == text) << m.name;
    EXPECT_EQ(whole.At(), m.data.size()) << m.name;  // what was not used went back

    ChunkSource source(m.data);
    LimitedSink full(text.size() / 2);
    EXPECT_EQ(m.run(source, full), Status::kOutputFailed) << m.name;
  }
}

TEST(PullHelpers, NoticesReachTheSinkAndDecodingGoesOn) {
  ChunkSource source(Pack({{65, 9}, {256, 9}, {3, 9}, {66, 9}}));
  LimitedSink sink(100);
  EXPECT_EQ(extract::Unshrink(source, sink), Status::kDone);
  EXPECT_EQ(sink.notices_, 1);
  EXPECT_EQ(sink.bytes_, Text("AB"));
}

}  // namespace
