// The extraction library over one archive of arbitrary bytes in memory: the walk through the
// local headers and every member's decoding, as zunzip and the magazine drive it, with no
// console and no files. The input's first byte picks the buffer size and the data-end rule.
// Each member's result must agree with what was written: its count and CRC.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "extract/crc32.h"
#include "extract/extraction.h"

namespace {

class MemoryArchive final : public extract::InputFile {
 public:
  MemoryArchive(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Read(std::span<uint8_t> to, uint32_t* got) override {
    size_t n = std::min<size_t>(to.size(), size_ - position_);
    if (n) std::memcpy(to.data(), data_ + position_, n);
    position_ += n;
    *got = static_cast<uint32_t>(n);
    return 0;
  }
  int Position(int64_t* at) override {
    *at = static_cast<int64_t>(position_);
    return 0;
  }
  int Seek(int64_t at) override {
    if (at < 0) std::abort();  // the walk never seeks before the archive's start
    position_ = std::min<size_t>(static_cast<size_t>(at), size_);
    return 0;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// Takes up to a megabyte a member, then answers "disk full" (101), as a real one would.
class CountingOutput final : public extract::OutputFile {
 public:
  int Write(std::span<const uint8_t> bytes) override {
    if (written_ + bytes.size() > kLimit) return 101;
    crc_ = extract::Crc32UpdateBlock(crc_, bytes);
    written_ += bytes.size();
    return 0;
  }
  uint64_t Written() const { return written_; }
  uint32_t Crc() const { return ~crc_; }

 private:
  static constexpr uint64_t kLimit = 1u << 20;
  uint64_t written_ = 0;
  uint32_t crc_ = 0xFFFFFFFFu;
};

class Events final : public extract::MemberEvents {
 public:
  void OnProgress(int percent) override {
    if (percent < last_ || percent > 100) std::abort();  // percentages only go up
    last_ = percent;
  }
  void OnNotice(extract::Notice) override {}

 private:
  int last_ = -1000;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static constexpr size_t kBufferSizes[] = {8192, 1, 7, 300};
  size_t bufferSize = kBufferSizes[data[0] & 3];
  extract::DataEndRule rule =
      (data[0] & 4) ? extract::DataEndRule::kPadOnes : extract::DataEndRule::kStop;
  MemoryArchive archive(data + 1, size - 1);
  std::vector<uint8_t> input(bufferSize), output(bufferSize);
  extract::Extraction x(archive, input, output, rule);
  for (int members = 0; members < 10000; ++members) {
    if (x.NextMember() != extract::HeaderResult::kMember) return 0;
    if ((members + data[0]) % 3 == 2 || !extract::Extraction::MethodKnown(x.Header().method)) {
      x.SkipMember();
      continue;
    }
    CountingOutput out;
    Events events;
    extract::MemberResult r = x.DecodeMember(out, events);
    if (r.status == extract::Status::kOutputFailed) return 0;
    if (x.FlushOutput(out) != 0) return 0;
    if (static_cast<uint64_t>(r.bytesWritten) != out.Written() || r.crc != out.Crc()) std::abort();
    // Whatever the method and the rule: nothing past the declared size.
    if (out.Written() > static_cast<uint32_t>(x.Header().uncompressedSize)) std::abort();
  }
  return 0;
}
