// The library decoders in the one decoder shape: the same bytes for every split of input and
// output, never past the declared size, and cut or damaged data told apart.
#include <bzlib.h>
#include <gtest/gtest.h>
#include <lzma.h>
#include <zstd.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>

#include "extract/codec/bzip2.h"
#include "extract/codec/inflate.h"
#include "extract/codec/lzma.h"
#include "extract/codec/xz.h"
#include "extract/codec/zstd.h"
#include "zip_builder.h"

namespace {

using zip_test::Bytes;

Bytes Sample() {
  std::mt19937 rng(4);
  const char* words[] = {"disk ", "magazine ", "the ", "ANSI ", "art ", "\r\n", "tune ", "of "};
  Bytes b;
  while (b.size() < 90000) {
    const char* w = words[rng() % 8];
    b.insert(b.end(), w, w + strlen(w));
    if (rng() % 50 == 0)
      for (int i = 0; i < 64; ++i) b.push_back(static_cast<uint8_t>(rng()));
  }
  return b;
}

Bytes Bzip2(const Bytes& plain) {
  Bytes out(plain.size() * 2 + 1000);
  unsigned n = static_cast<unsigned>(out.size());
  BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &n,
                           const_cast<char*>(reinterpret_cast<const char*>(plain.data())),
                           static_cast<unsigned>(plain.size()), 9, 0, 0);
  out.resize(n);
  return out;
}

// LZMA as ZIP stores it: version, properties size, the 5 properties, then raw LZMA data.
Bytes ZipLzma(const Bytes& plain, bool end_marker) {
  lzma_options_lzma opt;
  lzma_lzma_preset(&opt, 6);
  opt.ext_flags = end_marker ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
  uint8_t props[5];
  lzma_properties_encode(filters, props);
  Bytes out = {9, 20, 5, 0, props[0], props[1], props[2], props[3], props[4]};
  Bytes body(plain.size() + plain.size() / 2 + 4096);
  size_t pos = 0;
  lzma_raw_buffer_encode(filters, nullptr, plain.data(), plain.size(), body.data(), &pos,
                         body.size());
  out.insert(out.end(), body.begin(), body.begin() + static_cast<long>(pos));
  return out;
}

Bytes Xz(const Bytes& plain) {
  Bytes out(plain.size() + 4096);
  size_t pos = 0;
  lzma_easy_buffer_encode(6, LZMA_CHECK_CRC64, nullptr, plain.data(), plain.size(), out.data(),
                          &pos, out.size());
  out.resize(pos);
  return out;
}

Bytes Zstd(const Bytes& plain) {
  Bytes out(ZSTD_compressBound(plain.size()));
  out.resize(ZSTD_compress(out.data(), out.size(), plain.data(), plain.size(), 5));
  return out;
}

// One decoder object behind a function, so one table drives every method.
using Runner = std::function<extract::Status(extract::StreamBuffers&)>;
struct Case {
  const char* name;
  std::function<Bytes(const Bytes&)> encode;
  std::function<Runner(uint64_t declared)> make;
  // The data has no end of its own: it ends where the declared size says.
  bool ends_at_declared_size = false;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

template <typename D, typename... Args>
Runner Make(Args... args) {
  auto d = std::make_shared<D>(args...);
  return [d](extract::StreamBuffers& s) { return d->Run(s); };
}

const Case kCases[] = {
    {"Deflate", zip_test::Deflate, [](uint64_t n) { return Make<extract::Inflater>(n); }},
    {"Bzip2", Bzip2, [](uint64_t n) { return Make<extract::Bunzipper>(n); }},
    {"LzmaWithEndMarker", [](const Bytes& b) { return ZipLzma(b, true); },
     [](uint64_t n) { return Make<extract::LzmaDecoder>(n, true); }},
    {"LzmaWithoutEndMarker", [](const Bytes& b) { return ZipLzma(b, false); },
     [](uint64_t n) { return Make<extract::LzmaDecoder>(n, false); }, true},
    {"Xz", Xz, [](uint64_t n) { return Make<extract::XzDecoder>(n); }},
    {"Zstd", Zstd, [](uint64_t n) { return Make<extract::ZstdDecoder>(n); }},
};

struct Result {
  extract::Status status;
  Bytes out;
  uint64_t total_in = 0;
};

// Feeds `in` in pieces of in_step bytes and takes output in pieces of out_step bytes.
Result Drive(Runner run, const Bytes& in, size_t in_step, size_t out_step) {
  Result r;
  extract::StreamBuffers s;
  size_t given = 0;
  Bytes out(out_step);
  for (int guard = 0; guard < 50000000; ++guard) {
    s.next_out = out.data();
    s.avail_out = out.size();
    extract::Status st = run(s);
    r.out.insert(r.out.end(), out.begin(), out.begin() + static_cast<long>(out_step - s.avail_out));
    if (st == extract::Status::kNeedOutput) continue;
    if (st == extract::Status::kNeedInput) {
      size_t n = std::min(in_step, in.size() - given);
      s.next_in = in.data() + given;
      s.avail_in = n;
      given += n;
      s.final_in = given == in.size();
      continue;
    }
    r.status = st;
    r.total_in = s.total_in;
    return r;
  }
  ADD_FAILURE() << "the decoder does not end";
  return r;
}

class LibraryDecoder : public testing::TestWithParam<Case> {};

TEST_P(LibraryDecoder, EverySplitOfInputAndOutputGivesTheSameBytes) {
  Bytes plain = Sample();
  Bytes packed = GetParam().encode(plain);
  for (size_t in_step : {size_t{1}, size_t{7}, size_t{4096}, packed.size()}) {
    for (size_t out_step : {size_t{1}, size_t{13}, size_t{65536}}) {
      if (in_step == 1 && out_step == 1 && plain.size() > 100000) continue;
      Result r = Drive(GetParam().make(plain.size()), packed, in_step, out_step);
      EXPECT_EQ(r.status, extract::Status::kDone) << in_step << "/" << out_step;
      EXPECT_TRUE(r.out == plain) << in_step << "/" << out_step << ": " << r.out.size();
      EXPECT_EQ(r.total_in, packed.size());
    }
  }
}

TEST_P(LibraryDecoder, NeverWritesPastTheDeclaredSize) {
  Bytes plain = Sample();
  Bytes packed = GetParam().encode(plain);
  uint64_t declared = plain.size() - 1000;
  Result r = Drive(GetParam().make(declared), packed, 4096, 4096);
  // Data without an end of its own is told the size; what is left over is damage to it.
  if (GetParam().ends_at_declared_size)
    EXPECT_NE(r.status, extract::Status::kDone);
  else
    EXPECT_EQ(r.status, extract::Status::kSizeExceeded);
  EXPECT_EQ(r.out.size(), declared);
  EXPECT_TRUE(std::equal(r.out.begin(), r.out.end(), plain.begin()));
}

TEST_P(LibraryDecoder, CutDataEndsAsDataEnded) {
  Bytes plain = Sample();
  Bytes packed = GetParam().encode(plain);
  packed.resize(packed.size() / 2);
  Result r = Drive(GetParam().make(plain.size()), packed, 4096, 4096);
  EXPECT_EQ(r.status, extract::Status::kDataEnded);
  EXPECT_LT(r.out.size(), plain.size());
}

TEST_P(LibraryDecoder, DamagedDataIsAnInvalidCode) {
  Bytes plain = Sample();
  Bytes packed = GetParam().encode(plain);
  // Bytes in the middle of the stream turned to garbage.
  std::mt19937 rng(9);
  for (size_t i = packed.size() / 3; i < packed.size() / 3 + 64; ++i)
    packed[i] = static_cast<uint8_t>(rng());
  Result r = Drive(GetParam().make(plain.size()), packed, 4096, 4096);
  EXPECT_TRUE(r.status != extract::Status::kDone || r.out != plain);
  EXPECT_NE(r.status, extract::Status::kNeedInput);
}

INSTANTIATE_TEST_SUITE_P(Methods, LibraryDecoder, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

TEST(LibraryDecoderSizes, ALongerDeclaredSizeEndsDoneShort) {
  Bytes plain = Sample();
  Result r = Drive(Make<extract::Inflater>(plain.size() + 10), zip_test::Deflate(plain), 512, 512);
  EXPECT_EQ(r.status, extract::Status::kDone);
  EXPECT_EQ(r.out.size(), plain.size());  // the front compares it with the declared size
}

TEST(LibraryDecoderSizes, DeflateEndsAtItsStreamEndBeforeWhatFollows) {
  Bytes plain = Sample();
  Bytes packed = zip_test::Deflate(plain);
  size_t length = packed.size();
  for (uint8_t b : {0x50, 0x4B, 0x07, 0x08, 1, 2, 3, 4}) packed.push_back(b);
  Result r = Drive(Make<extract::Inflater>(extract::kSizeUnknown), packed, 1000, 4096);
  EXPECT_EQ(r.status, extract::Status::kDone);
  EXPECT_EQ(r.total_in, length);
}

TEST(LibraryDecoderSizes, XzTakesEveryStreamAndStopsBeforeADescriptor) {
  Bytes a = Sample(), b = zip_test::ToBytes("a second stream after the first");
  Bytes packed = Xz(a), second = Xz(b);
  packed.insert(packed.end(), second.begin(), second.end());
  size_t length = packed.size();
  Bytes both = a;
  both.insert(both.end(), b.begin(), b.end());
  for (bool descriptor : {false, true}) {
    Bytes in = packed;
    if (descriptor)
      for (uint8_t x : {0x50, 0x4B, 0x07, 0x08, 9, 9, 9, 9, 1, 0, 0, 0}) in.push_back(x);
    for (size_t step : {size_t{1}, size_t{3}, size_t{5000}}) {
      Result r = Drive(Make<extract::XzDecoder>(extract::kSizeUnknown), in, step, 4096);
      EXPECT_EQ(r.status, extract::Status::kDone) << step;
      EXPECT_TRUE(r.out == both) << step;
      EXPECT_EQ(r.total_in, length) << step;
    }
  }
}

TEST(LibraryDecoderSizes, ZstdTakesEveryFrameAndStopsBeforeADescriptor) {
  Bytes a = Sample(), b = zip_test::ToBytes("a second frame after the first");
  Bytes packed = Zstd(a), second = Zstd(b);
  packed.insert(packed.end(), second.begin(), second.end());
  size_t length = packed.size();
  for (uint8_t x : {0x50, 0x4B, 0x07, 0x08, 9, 9, 9, 9, 1, 0, 0, 0}) packed.push_back(x);
  Bytes both = a;
  both.insert(both.end(), b.begin(), b.end());
  for (size_t step : {size_t{1}, size_t{3}, size_t{5000}}) {
    Result r = Drive(Make<extract::ZstdDecoder>(extract::kSizeUnknown), packed, step, 4096);
    EXPECT_EQ(r.status, extract::Status::kDone) << step;
    EXPECT_TRUE(r.out == both) << step;
    EXPECT_EQ(r.total_in, length) << step;
  }
}

TEST(LibraryDecoderSizes, LzmaWithTheMarkerNeedsNoSize) {
  Bytes plain = Sample();
  Result r = Drive(Make<extract::LzmaDecoder>(extract::kSizeUnknown, true), ZipLzma(plain, true),
                   333, 4096);
  EXPECT_EQ(r.status, extract::Status::kDone);
  EXPECT_TRUE(r.out == plain);
}

TEST(LibraryDecoderSizes, LzmaPropertiesOutOfRangeAreABadParameter) {
  Bytes packed = ZipLzma(Sample(), true);
  packed[4] = 250;  // lc/lp/pb packed into one byte cannot exceed 224
  Result r = Drive(Make<extract::LzmaDecoder>(100, true), packed, 4096, 4096);
  EXPECT_EQ(r.status, extract::Status::kBadParameter);
}

}  // namespace
