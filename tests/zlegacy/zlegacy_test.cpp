// The C library's streaming face, driven as another program would drive it: every member of
// the decoders' own tests fed and taken in whole, one-byte and random buffers must give the
// same bytes; then the parameters, the statuses, the declared size, the allocator and the
// calls out of turn.
#include "zlegacy.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "codec_test_support.h"
#include "made_archives.h"
#include "tools/zpack/implode.h"
#include "tools/zpack/reduce.h"
#include "tools/zpack/shrink.h"

namespace {

using namespace codec_test;

struct CResult {
  zlegacy_result status = ZLEGACY_NEED_INPUT;
  Bytes output;
  uint64_t totalIn = 0;
  unsigned notices = 0;
  std::string fault;  // a broken promise of the API
};

// Feeds `input` in chunks of the split's sizes, each only once the decoder has used the one
// before, and takes output into buffers of the split's sizes. Every chunk and buffer is a heap
// block of exactly its size, so a sanitizer build sees any access past one.
CResult DriveC(const zlegacy_params& params, const Bytes& input, const Split& split) {
  CResult r;
  zlegacy_decoder* d = nullptr;
  r.status = zlegacy_create(&params, nullptr, &d);
  if (r.status != ZLEGACY_NEED_INPUT) {
    if (d != nullptr) r.fault = "a decoder made for a failure";
    return r;
  }
  std::mt19937 rng(split.seed);
  std::unique_ptr<uint8_t[]> chunk;
  std::unique_ptr<uint8_t[]> out;
  size_t outSize = 0;
  size_t given = 0;
  size_t chunkSize = 0;
  int idle = 0;
  for (;;) {
    if (r.status == ZLEGACY_NEED_INPUT) {
      if (zlegacy_input_left(d) != 0) {
        r.fault = "asked for input with input left";
        break;
      }
      chunkSize = std::min(NextSize(split.input, rng, input.size()), input.size() - given);
      chunk.reset(new uint8_t[chunkSize ? chunkSize : 1]);
      if (chunkSize) std::memcpy(chunk.get(), input.data() + given, chunkSize);
      given += chunkSize;
      if (zlegacy_feed(d, chunk.get(), chunkSize, given == input.size()) != ZLEGACY_NEED_INPUT) {
        r.fault = "feed refused";
        break;
      }
    }
    // A new block only when the size changes: still exactly the size given, and a megabyte
    // block made afresh for each one-byte feed costs a sanitizer build minutes.
    size_t room = NextSize(split.output, rng, 1 << 20);
    if (!out || room != outSize) {
      out.reset(new uint8_t[room]);
      outSize = room;
    }
    size_t produced = ~size_t{0};
    size_t leftBefore = zlegacy_input_left(d);
    r.status = zlegacy_take(d, out.get(), room, &produced);
    if (produced > room) {
      r.fault = "produced more than the room";
      break;
    }
    r.output.insert(r.output.end(), out.get(), out.get() + produced);
    if (zlegacy_total_out(d) != r.output.size()) {
      r.fault = "total_out out of step";
      break;
    }
    if (r.status != zlegacy_status(d)) {
      r.fault = "status differs from the result";
      break;
    }
    idle = (produced || zlegacy_input_left(d) != leftBefore || r.status == ZLEGACY_NEED_INPUT)
               ? 0
               : idle + 1;
    if (idle > 8) {
      r.fault = "no progress";
      break;
    }
    if (r.status == ZLEGACY_NEED_OUTPUT || r.status == ZLEGACY_NEED_INPUT) continue;
    break;
  }
  r.totalIn = zlegacy_total_in(d);
  if (r.totalIn > given) r.fault = "used more input than was fed";
  r.notices = zlegacy_notices(d);
  zlegacy_destroy(d);
  return r;
}

zlegacy_params Params(unsigned method, uint16_t flags, uint64_t size) {
  zlegacy_params p;
  EXPECT_EQ(zlegacy_params_for_member(&p, method, flags, size), ZLEGACY_DONE);
  return p;
}
zlegacy_params ImplodeParams(uint16_t flags, uint64_t size) {
  return Params(6, flags, size);
}

// Traditional encryption, the packer's side, for encrypted members of every method: the keys
// move on with each plain byte, as the decrypter's do.
struct TestEncrypter {
  uint32_t keys[3] = {0x12345678u, 0x23456789u, 0x34567890u};
  static uint32_t Crc(uint32_t c, uint8_t b) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    return c;
  }
  void Advance(uint8_t p) {
    keys[0] = Crc(keys[0], p);
    keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
    keys[2] = Crc(keys[2], static_cast<uint8_t>(keys[1] >> 24));
  }
  uint8_t Encrypt(uint8_t p) {
    uint32_t t = (keys[2] & 0xFFFF) | 2;
    uint8_t c = static_cast<uint8_t>(p ^ ((t * (t ^ 1)) >> 8));
    Advance(p);
    return c;
  }
  // The 12-byte header (11 bytes of noise, then the check byte) and the data.
  Bytes Seal(const std::string& password, const Bytes& data, uint8_t check) {
    for (char c : password) Advance(static_cast<uint8_t>(c));
    Bytes out;
    for (int i = 0; i < 11; ++i) out.push_back(Encrypt(static_cast<uint8_t>(i * 37 + 5)));
    out.push_back(Encrypt(check));
    for (uint8_t b : data) out.push_back(Encrypt(b));
    return out;
  }
};

struct FixtureCase {
  const char* archive;
  const char* member;
  const char* name;
};
void PrintTo(const FixtureCase& c, std::ostream* os) {
  *os << c.name;
}
// Members made by other people's encoders.
const FixtureCase kFixtures[] = {
    {"example-s.zip", "S.BIN", "Shrunk"},
    {"example-r.zip", "R.BIN", "ReducedFactor4"},
    {"example-i.zip", "I.BIN", "ImplodedDict4KTwoTrees"},
    {"HWIMPODE.ZIP", "TESTDAT1.TXT", "ImplodedDict8KThreeTrees1"},
    {"HWIMPODE.ZIP", "TESTDAT2.TXT", "ImplodedDict8KThreeTrees2"},
    {"HWIMPODE.ZIP", "TESTDAT3.TXT", "ImplodedDict8KThreeTrees3"},
};

class CLibraryFixture : public testing::TestWithParam<std::tuple<FixtureCase, Split>> {};

TEST_P(CLibraryFixture, DecodesExactlyWhateverTheSplit) {
  const auto& [c, split] = GetParam();
  std::string path = FixturesDir() + "/" + c.archive;
  std::vector<ZipMember> members = ReadZip(path);
  if (members.empty()) GTEST_SKIP() << "no fixture at " << path;
  const ZipMember* m = FindMember(members, c.member);
  ASSERT_NE(m, nullptr);
  zlegacy_params p;
  ASSERT_EQ(zlegacy_params_for_member(&p, m->method, m->flags, m->uncompressedSize), ZLEGACY_DONE);
  CResult r = DriveC(p, m->data, split);
  EXPECT_EQ(r.fault, "");
  EXPECT_EQ(r.status, ZLEGACY_DONE) << zlegacy_result_text(r.status);
  EXPECT_EQ(r.output.size(), m->uncompressedSize);
  EXPECT_EQ(Crc32(r.output), m->crc);
  EXPECT_EQ(r.totalIn, m->data.size());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CLibraryFixture,
                         testing::Combine(testing::ValuesIn(kFixtures),
                                          testing::ValuesIn(AllSplits())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// Our own encoders' members: each sample in every form, the same bytes for every split, and
// the same when the member comes encrypted through the decryption filter first.
struct PackedCase {
  std::string name;
  unsigned method;
  unsigned flags;
  Bytes plain;
  Bytes packed;
};

std::vector<PackedCase> PackedCases() {
  std::vector<PackedCase> cases;
  for (const SampleFile& f : SampleFiles()) {
    cases.push_back({"Shrink_" + f.name, 1, 0, f.bytes, zpack::Shrink(f.bytes)});
    for (int factor = 1; factor <= 4; ++factor)
      cases.push_back({"Reduce" + std::to_string(factor) + "_" + f.name,
                       static_cast<unsigned>(1 + factor), 0, f.bytes,
                       zpack::Reduce(f.bytes, factor)});
    for (uint16_t flags : {0, 2, 4, 6})
      cases.push_back({"Implode" + std::to_string(flags) + "_" + f.name, 6, flags, f.bytes,
                       zpack::Implode(f.bytes, flags)});
  }
  return cases;
}

CResult Decrypt(const std::string& password, const Bytes& sealed, uint8_t check,
                const Split& split) {
  zlegacy_params p;
  zlegacy_params_for_decryption(&p, password.data(), password.size(), 0, uint32_t{check} << 24, 0);
  return DriveC(p, sealed, split);
}

TEST(CLibraryStreaming, EverySplitGivesTheSameBytes) {
  const Split splits[] = {{Cut::kWhole, Cut::kWhole, 1, "Whole"},
                          {Cut::kOneByte, Cut::kOneByte, 1, "OneByte"},
                          {Cut::kRandom, Cut::kSmallRandom, 3, "Random"},
                          {Cut::kSmallRandom, Cut::kRandom, 4, "SmallRandom"}};
  for (const PackedCase& c : PackedCases()) {
    zlegacy_params p;
    ASSERT_EQ(zlegacy_params_for_member(&p, c.method, c.flags, c.plain.size()), ZLEGACY_DONE);
    // One byte at a time on both sides only for the smaller samples: the others take long.
    for (const Split& split : splits) {
      if (split.input == Cut::kOneByte && c.plain.size() > 100000) continue;
      CResult r = DriveC(p, c.packed, split);
      EXPECT_EQ(r.fault, "") << c.name << " " << split.name;
      EXPECT_EQ(r.status, ZLEGACY_DONE) << c.name << " " << split.name;
      EXPECT_TRUE(r.output == c.plain) << c.name << " " << split.name;
      EXPECT_EQ(r.totalIn, c.packed.size()) << c.name << " " << split.name;
    }
    // Sealed and opened again through the filter.
    uint8_t check = static_cast<uint8_t>(Crc32(c.plain) >> 24);
    Bytes sealed = TestEncrypter().Seal(kPassword, c.packed, check);
    CResult opened = Decrypt(kPassword, sealed, check, splits[2]);
    EXPECT_EQ(opened.status, ZLEGACY_DONE) << c.name;
    EXPECT_TRUE(opened.output == c.packed) << c.name;
    CResult wrong = Decrypt("wrong", sealed, check, splits[3]);
    // One wrong password in 256 passes the check byte: not this one.
    EXPECT_EQ(wrong.status, ZLEGACY_BAD_PASSWORD) << c.name;
  }
}

// The library's decryption against what Debian's zip and 7zz encrypted.
TEST(CLibraryStreaming, DecryptsWhatZipAnd7zzEncrypted) {
  std::string why;
  std::string dir = MadeArchives(&why);
  if (dir.empty()) GTEST_SKIP() << why;
  int seen = 0;
  for (const char* archive : {"enc0.zip", "zip0.zip", "encpipe.zip"}) {
    for (const ZipMember& m : ReadZip(dir + "/" + archive)) {
      for (const Split& split : AllSplits()) {
        zlegacy_params p;
        zlegacy_params_for_decryption(&p, kPassword, std::strlen(kPassword), m.flags, m.crc,
                                      m.time);
        CResult r = DriveC(p, m.data, split);
        EXPECT_EQ(r.fault, "");
        EXPECT_EQ(r.status, ZLEGACY_DONE) << archive << " " << m.name << " " << split.name;
        EXPECT_TRUE(r.output == *SampleBytes(m.name)) << archive << " " << m.name;
      }
      ++seen;
    }
  }
  EXPECT_EQ(seen, 8);
}

// Cuts, wrong declared sizes and spoilt bytes end in their status, the same for every split,
// with the member's start given out and never more than its size.
struct FaultCase {
  const char* name;
  zlegacy_params params;
  Bytes input;
  zlegacy_result status;
  size_t outputSize;
};
void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.name;
}

std::vector<FaultCase> FaultCases() {
  const Bytes& text = *SampleBytes("TEXT.TXT");
  Bytes packed = zpack::Implode(text, 6);
  Bytes cut(packed.begin(), packed.begin() + static_cast<long>(packed.size() / 2));
  Bytes four = zpack::Implode({'a', 'a', 'a', 'a'}, 4);  // a literal, then a match of 3
  Bytes spoiltTree = packed;
  spoiltTree[0] = 0;  // the literal tree in one byte: at most 16 of its 256 codes
  zlegacy_params d;
  zlegacy_params_for_decryption(&d, "pw", 2, 0, 0x5A000000u, 0);
  Bytes shrunk = zpack::Shrink(text);
  Bytes shrunkCut(shrunk.begin(), shrunk.begin() + static_cast<long>(shrunk.size() / 2));
  Bytes reduced = zpack::Reduce(text, 3);
  Bytes reducedCut(reduced.begin(), reduced.begin() + static_cast<long>(reduced.size() / 2));
  return {
      {"ShrinkSizeOneLess", Params(1, 0, text.size() - 1), shrunk, ZLEGACY_SIZE_EXCEEDED,
       text.size() - 1},
      {"ShrinkSizeOneMore", Params(1, 0, text.size() + 1), shrunk, ZLEGACY_DATA_ENDED, text.size()},
      {"ShrinkCutInHalf", Params(1, 0, text.size()), shrunkCut, ZLEGACY_DATA_ENDED, 0},
      {"ShrinkSizeUnknown", Params(1, 0, ZLEGACY_UNKNOWN_SIZE), shrunk, ZLEGACY_DONE, text.size()},
      {"ReduceRepeatPastSize", Params(2, 0, 50), zpack::Reduce(Bytes(100, 'a'), 1),
       ZLEGACY_SIZE_EXCEEDED, 50},
      {"ReduceSizeOneMore", Params(4, 0, text.size() + 1), reduced, ZLEGACY_DATA_ENDED, 0},
      {"ReduceCutInHalf", Params(4, 0, text.size()), reducedCut, ZLEGACY_DATA_ENDED, 0},
      {"ImplodeCutInHalf", ImplodeParams(6, text.size()), cut, ZLEGACY_DATA_ENDED, 0},
      {"ImplodeNoData", ImplodeParams(6, 10), {}, ZLEGACY_DATA_ENDED, 0},
      {"ImplodeEmptyMember", ImplodeParams(6, 0), {}, ZLEGACY_DONE, 0},
      {"ImplodeSizeOneMore", ImplodeParams(6, text.size() + 1), packed, ZLEGACY_DATA_ENDED,
       text.size()},
      {"ImplodeMatchPastSize", ImplodeParams(4, 2), four, ZLEGACY_SIZE_EXCEEDED, 2},
      {"ImplodeBadTree", ImplodeParams(6, text.size()), spoiltTree, ZLEGACY_INVALID_DATA, 0},
      {"DecryptHeaderCut", d, Bytes(11, 0), ZLEGACY_DATA_ENDED, 0},
  };
}

class CLibraryFault : public testing::TestWithParam<FaultCase> {};

TEST_P(CLibraryFault, EndsInItsStatusWhateverTheSplit) {
  const FaultCase& c = GetParam();
  Bytes first;
  for (const Split& split : AllSplits()) {
    CResult r = DriveC(c.params, c.input, split);
    EXPECT_EQ(r.fault, "") << split.name;
    EXPECT_EQ(r.status, c.status) << split.name << ": " << zlegacy_result_text(r.status);
    if (c.outputSize) {
      EXPECT_EQ(r.output.size(), c.outputSize) << split.name;
    }
    if (split.name == "Whole") {
      first = r.output;
    } else {
      EXPECT_TRUE(r.output == first) << split.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, CLibraryFault, testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Input fed past the member's end is not read: total_in stops where the member's data does,
// and input_left says what is the caller's again.
TEST(CLibraryStreaming, ReadsNothingPastTheMember) {
  const Bytes& text = *SampleBytes("TEXT.TXT");
  for (uint16_t flags : {0, 2, 4, 6}) {
    Bytes packed = zpack::Implode(text, flags);
    Bytes more = packed;
    more.insert(more.end(), 100, 0x55);
    zlegacy_params p = ImplodeParams(flags, text.size());
    zlegacy_decoder* d = nullptr;
    ASSERT_EQ(zlegacy_create(&p, nullptr, &d), ZLEGACY_NEED_INPUT);
    ASSERT_EQ(zlegacy_feed(d, more.data(), more.size(), 1), ZLEGACY_NEED_INPUT);
    Bytes out(text.size() + 10);
    size_t produced = 0;
    EXPECT_EQ(zlegacy_take(d, out.data(), out.size(), &produced), ZLEGACY_DONE);
    EXPECT_EQ(produced, text.size());
    EXPECT_EQ(zlegacy_total_in(d), packed.size()) << flags;
    EXPECT_EQ(zlegacy_input_left(d), 100u) << flags;
    zlegacy_destroy(d);
  }
}

// Code 256 followed by 3 (neither wider codes nor a clearing) is told as a notice, and
// decoding goes on: nine-bit codes 'A', 256, 3, 'B', first bit lowest.
TEST(CLibraryStreaming, ShrinksBadEscapeIsANoticeAndDecodingGoesOn) {
  Bytes stream;
  uint32_t bits = 0;
  int count = 0;
  for (uint32_t code : {65u, 256u, 3u, 66u}) {
    bits |= code << count;
    for (count += 9; count >= 8; count -= 8, bits >>= 8)
      stream.push_back(static_cast<uint8_t>(bits));
  }
  if (count) stream.push_back(static_cast<uint8_t>(bits));
  for (const Split& split : AllSplits()) {
    CResult r = DriveC(Params(1, 0, 2), stream, split);
    EXPECT_EQ(r.status, ZLEGACY_DONE) << split.name << ": " << zlegacy_result_text(r.status);
    EXPECT_EQ(r.output, (Bytes{'A', 'B'})) << split.name;
    EXPECT_EQ(r.notices, ZLEGACY_NOTICE_SHRINK_BAD_ESCAPE) << split.name;
  }
  CResult clean = DriveC(Params(1, 0, 3), zpack::Shrink({'x', 'y', 'z'}), AllSplits()[0]);
  EXPECT_EQ(clean.notices, 0u);
}

TEST(CLibraryParams, MemberFieldsGiveTheMethodsParameters) {
  struct Row {
    unsigned method, flags;
    zlegacy_result result;
    zlegacy_method kind;
    unsigned factor, dictionary, trees;
  };
  const Row rows[] = {
      {1, 0, ZLEGACY_DONE, ZLEGACY_SHRINK, 0, 0, 0},
      {2, 0, ZLEGACY_DONE, ZLEGACY_REDUCE, 1, 0, 0},
      {5, 0, ZLEGACY_DONE, ZLEGACY_REDUCE, 4, 0, 0},
      {6, 0, ZLEGACY_DONE, ZLEGACY_IMPLODE, 0, 4096, 2},
      {6, 2, ZLEGACY_DONE, ZLEGACY_IMPLODE, 0, 8192, 2},
      {6, 4, ZLEGACY_DONE, ZLEGACY_IMPLODE, 0, 4096, 3},
      {6, 0xFFFF, ZLEGACY_DONE, ZLEGACY_IMPLODE, 0, 8192, 3},
      {0, 0, ZLEGACY_BAD_PARAMETER, ZLEGACY_SHRINK, 0, 0, 0},
      {8, 0, ZLEGACY_BAD_PARAMETER, ZLEGACY_SHRINK, 0, 0, 0},
  };
  for (const Row& row : rows) {
    zlegacy_params p;
    EXPECT_EQ(zlegacy_params_for_member(&p, row.method, row.flags, 1234), row.result) << row.method;
    if (row.result != ZLEGACY_DONE) continue;
    EXPECT_EQ(p.method, row.kind);
    EXPECT_EQ(p.uncompressed_size, 1234u);
    EXPECT_EQ(p.reduce_factor, row.factor);
    EXPECT_EQ(p.implode_dictionary, row.dictionary);
    EXPECT_EQ(p.implode_trees, row.trees);
  }
  zlegacy_params d;
  zlegacy_params_for_decryption(&d, "x", 1, 0, 0xAB123456u, 0xCD01);
  EXPECT_EQ(d.check_byte, 0xABu);
  zlegacy_params_for_decryption(&d, "x", 1, 8, 0xAB123456u, 0xCD01);
  EXPECT_EQ(d.check_byte, 0xCDu);
}

TEST(CLibraryParams, OutOfRangeIsRefusedWithNoDecoder) {
  zlegacy_params good = ImplodeParams(0, 100);
  auto with = [&](auto change) {
    zlegacy_params p = good;
    change(p);
    return p;
  };
  const zlegacy_params bad[] = {
      with([](zlegacy_params& p) { p.implode_dictionary = 2048; }),
      with([](zlegacy_params& p) { p.implode_trees = 1; }),
      with([](zlegacy_params& p) { p.uncompressed_size = ZLEGACY_UNKNOWN_SIZE; }),
      with([](zlegacy_params& p) { p.method = static_cast<zlegacy_method>(7); }),
      with([](zlegacy_params& p) {
        p.method = ZLEGACY_REDUCE;
        p.reduce_factor = 0;
      }),
      with([](zlegacy_params& p) {
        p.method = ZLEGACY_REDUCE;
        p.reduce_factor = 5;
      }),
      with([](zlegacy_params& p) {
        p.method = ZLEGACY_REDUCE;
        p.reduce_factor = 4;
        p.uncompressed_size = uint64_t{1} << 32;  // reduced members are older than zip64
      }),
      with([](zlegacy_params& p) {
        p.method = ZLEGACY_DECRYPT;
        p.password = nullptr;
        p.password_size = 3;
      }),
      with([](zlegacy_params& p) {
        p.method = ZLEGACY_DECRYPT;
        p.check_byte = 256;
      }),
  };
  for (const zlegacy_params& p : bad) {
    EXPECT_EQ(zlegacy_memory_needed(&p), 0u);
    zlegacy_decoder* d = reinterpret_cast<zlegacy_decoder*>(&good);
    EXPECT_EQ(zlegacy_create(&p, nullptr, &d), ZLEGACY_BAD_PARAMETER);
    EXPECT_EQ(d, nullptr);
  }
  EXPECT_GT(zlegacy_memory_needed(&good), 0u);
}

// The decoder's one block comes from the caller's allocator, of the size told up front, and
// goes back through it; decoding asks for nothing more.
struct CountingAllocator {
  int allocs = 0;
  int frees = 0;
  size_t asked = 0;
  bool refuse = false;
  static void* Alloc(void* opaque, size_t size) {
    auto* self = static_cast<CountingAllocator*>(opaque);
    ++self->allocs;
    self->asked = size;
    return self->refuse ? nullptr : std::malloc(size);
  }
  static void Free(void* opaque, void* block) {
    ++static_cast<CountingAllocator*>(opaque)->frees;
    std::free(block);
  }
};

TEST(CLibraryMemory, OneBlockOfTheToldSizeThroughTheCallersAllocator) {
  zlegacy_params d;
  zlegacy_params_for_decryption(&d, "pw", 2, 0, 0, 0);
  for (const zlegacy_params& p :
       {Params(1, 0, 5), Params(3, 0, 5), ImplodeParams(0, 5), ImplodeParams(6, 5), d}) {
    CountingAllocator counter;
    zlegacy_allocator a{CountingAllocator::Alloc, CountingAllocator::Free, &counter};
    zlegacy_decoder* dec = nullptr;
    ASSERT_EQ(zlegacy_create(&p, &a, &dec), ZLEGACY_NEED_INPUT);
    EXPECT_EQ(counter.allocs, 1);
    EXPECT_EQ(counter.asked, zlegacy_memory_needed(&p));
    Bytes junk(1000, 0x21);
    uint8_t out[64];
    zlegacy_feed(dec, junk.data(), junk.size(), 1);
    while (zlegacy_take(dec, out, sizeof out, nullptr) == ZLEGACY_NEED_OUTPUT) {
    }
    EXPECT_EQ(counter.allocs, 1);
    zlegacy_destroy(dec);
    EXPECT_EQ(counter.frees, 1);

    counter.refuse = true;
    EXPECT_EQ(zlegacy_create(&p, &a, &dec), ZLEGACY_NO_MEMORY);
    EXPECT_EQ(dec, nullptr);
  }
}

TEST(CLibraryCalls, FeedingOutOfTurnIsRefusedAndChangesNothing) {
  const Bytes& text = *SampleBytes("TEXT.TXT");
  Bytes packed = zpack::Implode(text, 6);
  zlegacy_params p = ImplodeParams(6, text.size());
  zlegacy_decoder* d = nullptr;
  ASSERT_EQ(zlegacy_create(&p, nullptr, &d), ZLEGACY_NEED_INPUT);
  size_t half = packed.size() / 2;
  ASSERT_EQ(zlegacy_feed(d, packed.data(), half, 0), ZLEGACY_NEED_INPUT);
  Bytes out;
  uint8_t buffer[1000];
  size_t produced = 0;
  // The first take fills the buffer with input left: feeding then is out of turn.
  ASSERT_EQ(zlegacy_take(d, buffer, sizeof buffer, &produced), ZLEGACY_NEED_OUTPUT);
  out.insert(out.end(), buffer, buffer + produced);
  EXPECT_EQ(zlegacy_feed(d, packed.data() + half, packed.size() - half, 1), ZLEGACY_BAD_CALL);
  EXPECT_EQ(zlegacy_status(d), ZLEGACY_NEED_OUTPUT);
  zlegacy_result r;
  while ((r = zlegacy_take(d, buffer, sizeof buffer, &produced)) == ZLEGACY_NEED_OUTPUT)
    out.insert(out.end(), buffer, buffer + produced);
  out.insert(out.end(), buffer, buffer + produced);
  ASSERT_EQ(r, ZLEGACY_NEED_INPUT);
  ASSERT_EQ(zlegacy_feed(d, packed.data() + half, packed.size() - half, 1), ZLEGACY_NEED_INPUT);
  // After the last input, more is out of turn too.
  EXPECT_EQ(zlegacy_feed(d, packed.data(), 1, 0), ZLEGACY_BAD_CALL);
  while ((r = zlegacy_take(d, buffer, sizeof buffer, &produced)) == ZLEGACY_NEED_OUTPUT)
    out.insert(out.end(), buffer, buffer + produced);
  out.insert(out.end(), buffer, buffer + produced);
  EXPECT_EQ(r, ZLEGACY_DONE);
  EXPECT_TRUE(out == text);
  // Done stays done, and gives nothing more.
  EXPECT_EQ(zlegacy_take(d, buffer, sizeof buffer, &produced), ZLEGACY_DONE);
  EXPECT_EQ(produced, 0u);
  zlegacy_destroy(d);
  EXPECT_EQ(zlegacy_take(nullptr, buffer, 1, &produced), ZLEGACY_BAD_CALL);
  EXPECT_EQ(zlegacy_feed(nullptr, buffer, 1, 1), ZLEGACY_BAD_CALL);
  zlegacy_destroy(nullptr);
}

TEST(CLibraryVersion, TheLibraryIsTheHeadersVersion) {
  EXPECT_STREQ(zlegacy_version(), ZLEGACY_VERSION_STRING);
  EXPECT_EQ(std::to_string(ZLEGACY_VERSION_MAJOR) + "." + std::to_string(ZLEGACY_VERSION_MINOR) +
                "." + std::to_string(ZLEGACY_VERSION_PATCH),
            ZLEGACY_VERSION_STRING);
  for (int r = -8; r <= 2; ++r)
    EXPECT_STRNE(zlegacy_result_text(static_cast<zlegacy_result>(r)), "unknown result") << r;
}

}  // namespace
