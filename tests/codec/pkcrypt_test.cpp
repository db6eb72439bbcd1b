// Traditional decryption against Debian's zip and 7zz: stored members (the plain bytes come
// out), the check byte from the CRC (7zz) and, where bit 3 is set (zip sets it for every
// encrypted member), from the time;
// wrong passwords; headers cut short; and decryption in front of the Deflate64 decoder.
#include "extract/codec/pkcrypt.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "codec_test_support.h"
#include "extract/codec/inflate64.h"
#include "made_archives.h"

namespace {

using namespace codec_test;
using extract::Status;
using extract::TraditionalDecrypter;

// strlen leaves the closing NUL out, so "" becomes a span of length zero. The span borrows the
// caller's characters, which must stay alive for as long as it is read.
std::span<const uint8_t> Password(const char* p) {
  return {reinterpret_cast<const uint8_t*>(p), std::strlen(p)};
}

uint8_t CheckOf(const ZipMember& m) {
  return TraditionalDecrypter::CheckByte(m.flags, m.crc, m.time);
}

// An empty list is the callers' sign to skip their test; the reason left in `why` is not passed
// on.
std::vector<ZipMember> Archive(const char* name) {
  std::string why;
  std::string dir = MadeArchives(&why);
  if (dir.empty()) return {};
  return ReadZip(dir + "/" + name);
}

struct StoredCase {
  const char* archive;
  const char* member;
  bool dataDescriptor;  // flag bit 3: the check byte is the time's
  // Becomes part of the gtest name, so it must be unique among the rows and built from letters and
  // digits.
  const char* name;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const StoredCase& c, std::ostream* os) {
  *os << c.name;
}

// The enc0.zip rows take the check byte from the CRC, the others from the time, so both choices
// are exercised. ONE.TXT leaves a single byte of data behind the header.
const StoredCase kStored[] = {
    {"enc0.zip", "TEXT.TXT", false, "SevenZipText"},
    {"enc0.zip", "BINARY.BIN", false, "SevenZipBinary"},
    {"enc0.zip", "ONE.TXT", false, "SevenZipOneByte"},
    {"zip0.zip", "TEXT.TXT", true, "ZipText"},
    {"zip0.zip", "BINARY.BIN", true, "ZipBinary"},
    {"encpipe.zip", "TEXT.TXT", true, "ZipPipedText"},
    {"encpipe.zip", "ONE.TXT", true, "ZipPipedOneByte"},
};

class DecryptStored : public testing::TestWithParam<std::tuple<StoredCase, Split>> {};

TEST_P(DecryptStored, GivesThePlainBytesWhateverTheSplit) {
  const auto& [c, split] = GetParam();
  std::vector<ZipMember> members = Archive(c.archive);
  if (members.empty()) GTEST_SKIP() << "needs Debian's zip and 7zz";
  const ZipMember* m = FindMember(members, c.member);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->flags & 1, 1);
  ASSERT_EQ(m->method, 0);
  // Without this a packer that set bit 3 differently would turn the row into a second test of the
  // other check byte, unnoticed.
  ASSERT_EQ((m->flags & 8) != 0, c.dataDescriptor);
  TraditionalDecrypter d(Password(kPassword), CheckOf(*m));
  Outcome o = Drive(d, m->data, split);
  EXPECT_EQ(o.fault, "");
  EXPECT_EQ(o.status, Status::kDone);
  // Compared inside EXPECT_TRUE so that a failure prints a size and not the whole content.
  EXPECT_TRUE(o.output == *SampleBytes(c.member)) << o.output.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Packers, DecryptStored,
                         testing::Combine(testing::ValuesIn(kStored),
                                          testing::ValuesIn(AllSplits())),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

// A wrong password passes the one check byte once in 256 tries: of twenty, nearly all must be
// refused at the header, and none may give the member's bytes.
TEST(DecryptPassword, WrongPasswordsAreRefusedAtTheHeader) {
  std::vector<ZipMember> members = Archive("enc0.zip");
  if (members.empty()) GTEST_SKIP() << "needs Debian's zip and 7zz";
  const ZipMember* m = FindMember(members, "TEXT.TXT");
  ASSERT_NE(m, nullptr);
  int refused = 0;
  for (int i = 0; i < 20; ++i) {
    std::string wrong = std::string(kPassword) + std::to_string(i);
    TraditionalDecrypter d(Password(wrong.c_str()), CheckOf(*m));
    // The remainder walks through the splits in turn, so refusal is tried with the header arriving
    // in different pieces.
    Outcome o = Drive(d, m->data, AllSplits()[static_cast<size_t>(i) % AllSplits().size()]);
    if (o.status == Status::kBadPassword) {
      ++refused;
      EXPECT_TRUE(o.output.empty());
    } else {
      // This password got past the check byte by chance. What it decrypts to is noise, and the CRC
      // of the plain bytes has to show that.
      EXPECT_NE(Crc32(o.output), m->crc);
    }
  }
  // Twenty tries at 1 in 256 let about 0.08 passwords through on average, so allowing three leaves
  // ample room for luck, while a decrypter that ignored the check byte would still fail.
  EXPECT_GE(refused, 17);
}

TEST(DecryptPassword, TheEmptyPasswordIsAPasswordToo) {
  std::vector<ZipMember> members = Archive("enc0.zip");
  if (members.empty()) GTEST_SKIP() << "needs Debian's zip and 7zz";
  const ZipMember* m = FindMember(members, "TEXT.TXT");
  TraditionalDecrypter right(Password(kPassword), CheckOf(*m));
  TraditionalDecrypter empty(Password(""), CheckOf(*m));
  // The control: the same member opens with the right password, so a refusal below is due to the
  // password and not to the data.
  EXPECT_EQ(Drive(right, m->data, AllSplits()[0]).status, Status::kDone);
  Outcome o = Drive(empty, m->data, AllSplits()[0]);
  // Either result is right, because the empty password too can match the check byte by chance;
  // then the CRC has to differ.
  EXPECT_TRUE(o.status == Status::kBadPassword || Crc32(o.output) != m->crc);
}

TEST(DecryptHeader, DataEndingInsideTheHeaderIsCutShort) {
  std::vector<ZipMember> members = Archive("enc0.zip");
  if (members.empty()) GTEST_SKIP() << "needs Debian's zip and 7zz";
  const ZipMember* m = FindMember(members, "ONE.TXT");
  // Starts at 0, so input with no bytes at all is covered, and stops one byte before a whole
  // header.
  for (size_t cut = 0; cut < TraditionalDecrypter::kHeaderSize; ++cut) {
    Bytes part(m->data.begin(), m->data.begin() + static_cast<long>(cut));
    TraditionalDecrypter d(Password(kPassword), CheckOf(*m));
    Outcome o = Drive(d, part, AllSplits()[1]);
    // The check byte is the header's last, so a cut header can't be judged for its password: the
    // answer must be kDataEnded and not kBadPassword.
    EXPECT_EQ(o.status, Status::kDataEnded) << "cut at " << cut;
    EXPECT_TRUE(o.output.empty());
  }
}

// Deflated members: decrypted, then inflated by zlib, as the extractor chains them.
TEST(DecryptChained, DeflatedMembersInflateAfterDecryption) {
  std::vector<ZipMember> members = Archive("encd.zip");
  if (members.empty()) GTEST_SKIP() << "needs Debian's zip and 7zz";
  for (const char* name : {"TEXT.TXT", "BINARY.BIN"}) {
    const ZipMember* m = FindMember(members, name);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->method, 8);
    TraditionalDecrypter d(Password(kPassword), CheckOf(*m));
    Outcome plain = Drive(d, m->data, AllSplits()[4]);
    ASSERT_EQ(plain.status, Status::kDone);
    Bytes out(m->uncompressedSize);
    z_stream z{};
    // Negative window bits ask zlib for raw Deflate, with no zlib header or trailer, which is how
    // a zip member holds it; 15 is the full 32 KB window.
    ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
    z.next_in = plain.output.data();
    z.avail_in = static_cast<uInt>(plain.output.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH wants everything in one call, so Z_STREAM_END also proves that the stream fits the
    // declared uncompressed size.
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << name;
    inflateEnd(&z);
    EXPECT_TRUE(out == *SampleBytes(name)) << name;
  }
}

// 7zz's encrypted Deflate64, through the decrypting source and Inflate64's pull helper.
class VectorSource : public extract::ByteSource {
 public:
  // Keeps a reference to the bytes, so the vector must outlive the source.
  VectorSource(const Bytes& b, size_t chunk) : bytes_(b), chunk_(chunk) {}
  // Hands out views into the vector, the last one shorter, then empty spans: 10 bytes in chunks of
  // 7 come as 7, 3, 0.
  std::span<const uint8_t> Next() override {
    size_t n = std::min(chunk_, bytes_.size() - at_);
    std::span<const uint8_t> s(bytes_.data() + at_, n);
    at_ += n;
    return s;
  }

 private:
  const Bytes& bytes_;
  size_t chunk_;
  size_t at_ = 0;
};

class VectorSink : public extract::ByteSink {
 public:
  bool Write(std::span<const uint8_t> b) override {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return true;
  }
  Bytes bytes;
};

TEST(DecryptChained, SevenZipsEncryptedDeflate64ThroughThePullHelpers) {
  std::vector<ZipMember> members = Archive("d64enc.zip");
  if (members.empty()) GTEST_SKIP() << "needs Debian's zip and 7zz";
  for (const char* name : {"TEXT.TXT", "FAR.BIN"}) {
    const ZipMember* m = FindMember(members, name);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->method, 9);
    ASSERT_EQ(m->flags & 1, 1);
    // The header is 12 bytes: chunks of 1 spread it over twelve calls, and with 7 the second chunk
    // holds its last five bytes and the first two of the data.
    for (size_t chunk : {size_t{1}, size_t{7}, size_t{100000}}) {
      // A source can't be rewound, so each round needs a fresh one.
      VectorSource encrypted(m->data, chunk);
      extract::DecryptingSource plain(encrypted, Password(kPassword), CheckOf(*m));
      VectorSink sink;
      EXPECT_EQ(extract::Inflate64(plain, sink, m->uncompressedSize), Status::kDone);
      EXPECT_FALSE(plain.BadPassword());
      EXPECT_TRUE(sink.bytes == *SampleBytes(name)) << name << " in chunks of " << chunk;
    }
    VectorSource encrypted(m->data, 4096);
    extract::DecryptingSource wrong(encrypted, Password("not it"), CheckOf(*m));
    VectorSink sink;
    Status st = extract::Inflate64(wrong, sink, m->uncompressedSize);
    // A wrong password that passes the check byte by chance feeds noise to the inflater, whose
    // result can't be foretold, so nothing is asked of it then.
    if (wrong.BadPassword()) {
      EXPECT_NE(st, Status::kDone);
      EXPECT_TRUE(sink.bytes.empty());
    }
  }
}

}  // namespace
