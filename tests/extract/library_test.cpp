// The extraction as a library, in-process over archives in memory: every method through the
// walk with buffers of several sizes, and two extractions at once on two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <thread>

#include "decoder_support.h"
#include "extract/extraction.h"
#include "memory_files.h"
#include "test_support.h"
#include "tools/zpack/zip_writer.h"

namespace {

using namespace extract_test;
using extract::Status;

// Archives built by zpack are run through extract::Extraction and the results compared with the
// bytes that went in. ExtractAll does the walk for the tests and returns one Extracted per member
// in archive order, so a test checks the count first and then compares by index. Each call makes
// its own archive reader, buffers and Extraction, which lets the last test run two calls on two
// threads with no shared object but constant input.
struct Extracted {
  std::string name;
  Status status;
  Bytes data;
  bool crcPassed;
  std::vector<int> progress;
};

std::vector<Extracted> ExtractAll(const Bytes& archive, size_t bufferSize,
                                  extract::DataEndRule rule = extract::DataEndRule::kStop) {
  MemoryArchive in(archive);
  std::vector<uint8_t> input(bufferSize), output(bufferSize);
  extract::Extraction x(in, input, output, rule);
  std::vector<Extracted> all;
  // Whatever is not kMember ends the loop, a header cut short as much as the proper end, so a
  // damaged archive shows here only as too few entries.
  while (x.NextMember() == extract::HeaderResult::kMember) {
    MemoryOutput out;
    CountingEvents events;
    extract::MemberResult r = x.DecodeMember(out, events);
    // Decoded bytes can still wait in the output buffer, so out.data is taken only after this
    // flush.
    x.FlushOutput(out);
    all.push_back(
        {x.MemberName(), r.status, out.data, r.crc == x.Header().crc32, std::move(events.shown)});
  }
  return all;
}

std::vector<zpack::Member> Samples(int method) {
  std::vector<zpack::Member> members;
  auto add = [&](const std::string& name, Bytes data) {
    members.push_back({name, method, (0x1C61u << 16) | 0x6000u, std::move(data)});
  };
  // The fixed seed gives the same samples on every run, so a failure can be repeated.
  std::mt19937 rng(1994);
  std::string prose;
  const char* words[] = {"the ", "magazine ", "issue ", "art ", "ANSI ", "\r\n", "90h "};
  while (prose.size() < 60000) prose += words[rng() % 7];
  add("PROSE.TXT", Text(prose));
  Bytes random(70000);
  for (uint8_t& b : random) b = static_cast<uint8_t>(rng());
  add("RANDOM.BIN", random);
  add("EMPTY.TXT", {});
  // 90h is the escape byte of the reduced methods, so here a literal escape is the whole member.
  add("ONE.BIN", {0x90});
  Bytes counting;
  // Every third line, from i = 0, ends in a tab and a 90h byte. At 400000 bytes or more the member
  // outgrows even the largest output buffer tested, 262144 bytes.
  for (int i = 0; counting.size() < 400000; ++i) {
    std::string line = std::to_string(i * 37 % 100003) + (i % 3 ? " spaces\n" : "\t\x90\n");
    counting.insert(counting.end(), line.begin(), line.end());
  }
  add("COUNTING.TXT", counting);
  return members;
}

class InProcessRoundTrip : public testing::TestWithParam<std::tuple<int, size_t>> {};

TEST_P(InProcessRoundTrip, EveryMemberComesBackWhateverTheBufferSize) {
  auto [method, bufferSize] = GetParam();
  std::vector<zpack::Member> members = Samples(method);
  std::vector<Extracted> got = ExtractAll(zpack::BuildArchive(members), bufferSize);
  ASSERT_EQ(got.size(), members.size());
  for (size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(got[i].name, members[i].name);
    EXPECT_EQ(got[i].status, Status::kDone) << members[i].name;
    EXPECT_TRUE(got[i].crcPassed) << members[i].name;
    EXPECT_TRUE(got[i].data == members[i].data) << members[i].name << " differs";
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, InProcessRoundTrip,
                         testing::Combine(testing::Values(0, 1, 2, 3, 4, 5),
                                          testing::Values(size_t{61}, size_t{8192},
                                                          size_t{1} << 18)),
                         [](const auto& info) {
                           return "Method" + std::to_string(std::get<0>(info.param)) + "_Buffer" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(Progress, HundredByteMemberShowsEachTenth) {
  std::vector<Extracted> got =
      ExtractAll(zpack::BuildArchive({{"H.TXT", 0, 0, Bytes(100, 'h')}}), 8192);
  ASSERT_EQ(got.size(), 1u);
  // The figures end at 90, with no 100. All the data fits one 8192-byte buffer, so the steps
  // cannot come from refills.
  EXPECT_EQ(got[0].progress, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90}));
}

TEST(Progress, DecodersShowEachTenthOfTheirCompressedData) {
  // A thousand compressed bytes and more: ten figures, each within a point of its tenth.
  Bytes data(9000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * i >> 3);
  for (int method : {1, 2, 5}) {
    // With 1000 compressed bytes one percent is at least 10 bytes, which leaves room for the
    // one-point tolerance below; a much shorter member could jump past it in a single byte.
    ASSERT_GE(Packed(data, method).size(), 1000u);
    std::vector<Extracted> got =
        ExtractAll(zpack::BuildArchive({{"P.BIN", method, 0, data}}), 8192);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].progress.size(), 10u) << "method " << method;
    for (int k = 0; k < 10; ++k) EXPECT_NEAR(got[0].progress[k], 10 * k, 1) << "method " << method;
  }
}

TEST(TwoThreads, TwoExtractionsAtOnceGiveTheBytesOfOneAfterTheOther) {
  Bytes text;
  // Lines of about 25 characters make some 60000 rounds, so i * 7919 stays near 475 million and
  // fits an int; past 271181 it would overflow.
  for (int i = 0; text.size() < 1500000; ++i) {
    std::string line = "line " + std::to_string(i * 7919 % 100003) + " of the issue\r\n";
    text.insert(text.end(), line.begin(), line.end());
  }
  std::mt19937 rng(7);
  Bytes binary(600000);
  // Every fifth byte is zero and the largest is 16 * 4 = 64, so the data packs well without being
  // uniform.
  for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>(rng() % 17 * (i % 5));
  auto archiveOf = [&](int method) {
    return zpack::BuildArchive({{"TEXT.TXT", method, 0, text}, {"DATA.BIN", method, 0, binary}});
  };
  const Bytes shrunk = archiveOf(1), reduced = archiveOf(4);
  std::vector<Extracted> shrunkAlone = ExtractAll(shrunk, 8192);
  std::vector<Extracted> reducedAlone = ExtractAll(reduced, 8192);
  std::vector<Extracted> shrunkAtOnce, reducedAtOnce;
  // Each thread fills its own vector, and nothing reads either before both joins.
  std::thread first([&] { shrunkAtOnce = ExtractAll(shrunk, 8192); });
  std::thread second([&] { reducedAtOnce = ExtractAll(reduced, 8192); });
  first.join();
  second.join();
  ASSERT_EQ(shrunkAtOnce.size(), 2u);
  ASSERT_EQ(reducedAtOnce.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(shrunkAtOnce[i].data == shrunkAlone[i].data) << shrunkAlone[i].name;
    EXPECT_TRUE(reducedAtOnce[i].data == reducedAlone[i].data) << reducedAlone[i].name;
    EXPECT_TRUE(shrunkAtOnce[i].crcPassed && reducedAtOnce[i].crcPassed);
  }
  // Ties the runs made alone to the source; otherwise two equally wrong results would agree.
  EXPECT_TRUE(shrunkAlone[0].data == text);
  EXPECT_TRUE(reducedAlone[1].data == binary);
}

}  // namespace
