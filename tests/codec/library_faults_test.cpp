// What fuzzing found in the decoders that are Debian's libraries behind the one shape: a
// member's header must not make the library allocate what the member cannot need, and data
// in a format ZIP never held must not be decoded.
#include <gtest/gtest.h>
#include <lzma.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "codec_test_support.h"
#include "extract/codec/lzma.h"
#include "extract/codec/zstd.h"

namespace {

using codec_test::AllSplits;
using codec_test::Bytes;
using codec_test::Drive;
using codec_test::Outcome;
using extract::Status;

// A member in ZIP's LZMA form (version, properties size, five bytes of properties, raw data
// with its end marker), with the dictionary size the header names replaced by `dictionary`.
Bytes ZipLzmaNaming(const Bytes& data, uint32_t dictionary) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 1);
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  uint8_t props[5];
  EXPECT_EQ(lzma_properties_encode(filters, props), LZMA_OK);
  for (int i = 0; i < 4; ++i) props[1 + i] = static_cast<uint8_t>(dictionary >> (8 * i));
  // (Built whole: GCC 12 takes an insert after a four-byte list for a write past it.)
  Bytes out{9, 20, 5, 0, props[0], props[1], props[2], props[3], props[4]};
  lzma_stream z = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_raw_encoder(&z, filters), LZMA_OK);
  Bytes body(data.size() * 2 + 1024);
  z.next_in = data.data();
  z.avail_in = data.size();
  z.next_out = body.data();
  z.avail_out = body.size();
  EXPECT_EQ(lzma_code(&z, LZMA_FINISH), LZMA_STREAM_END);
  body.resize(z.total_out);
  lzma_end(&z);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

TEST(LibraryFaults, LzmaHeaderNamingAHugeDictionaryDecodesInLittleMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's shadow memory needs more address space than the limit";
#endif
  Bytes text = codec_test::SampleText(20000, 7);
  Bytes member = ZipLzmaNaming(text, 0xFFFFFFFFu);
  // In a child whose address space is held to 512 MB: a 4 GB dictionary cannot be had there.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit limit{512u << 20, 512u << 20};
    setrlimit(RLIMIT_AS, &limit);
    extract::LzmaDecoder decoder(text.size(), true);
    Outcome o = Drive(decoder, member, AllSplits()[0]);
    _exit(o.status == Status::kDone && o.output == text ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the member did not decode within 512 MB";
}

TEST(LibraryFaults, LzmaDictionaryHeldToTheSizeStillDecodesEverySplit) {
  Bytes text = codec_test::SampleText(70000, 3);
  Bytes member = ZipLzmaNaming(text, 1u << 20);
  for (const auto& split : AllSplits()) {
    extract::LzmaDecoder decoder(text.size(), true);
    Outcome o = Drive(decoder, member, split);
    EXPECT_EQ(o.status, Status::kDone) << split.name;
    EXPECT_TRUE(o.output == text) << split.name;
    EXPECT_EQ(o.fault, "") << split.name;
  }
}

// libzstd also reads the frames of its early formats (magic numbers FD2FB522h to FD2FB527h),
// which no ZIP member holds; from six bytes such a "frame" gave out 64K of whatever the
// decoder's buffers held, different from one split to another.
TEST(LibraryFaults, ZstdDataThatDoesNotStartWithAFrameIsRefused) {
  const Bytes cases[] = {
      {0x25, 0xB5, 0x2F, 0xFD, 0x9B, 0xFF},  // the early format's magic number
      {0x22, 0xB5, 0x2F, 0xFD, 0x00, 0x00, 0x00, 0x00},
      {0x28, 0xB5, 0x2F},  // the start of a frame, cut short
      {'P', 'K', 0x07, 0x08, 0, 0, 0, 0},
  };
  for (const Bytes& data : cases) {
    for (const auto& split : AllSplits()) {
      extract::ZstdDecoder decoder(65549);
      Outcome o = Drive(decoder, data, split);
      EXPECT_EQ(o.status, Status::kInvalidCode) << split.name << " on " << data.size() << " bytes";
      EXPECT_TRUE(o.output.empty()) << split.name;
    }
  }
}

}  // namespace
