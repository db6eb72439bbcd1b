// Files and events in memory for in-process extractions: the archive, a member's output and
// what the decoding told its front.
#pragma once
#include <algorithm>
#include <cstring>
#include <vector>

#include "extract/extraction.h"
#include "extract/files.h"
#include "test_support.h"

namespace extract_test {

class MemoryArchive final : public extract::InputFile {
 public:
  explicit MemoryArchive(const Bytes& data) : data_(data) {}
  int Read(std::span<uint8_t> to, uint32_t* got) override {
    // Position never passes the end, so the subtraction cannot wrap. A 100-byte archive read 61
    // bytes at a time gives 61, 39, then 0, still returning 0.
    size_t n = std::min<size_t>(to.size(), data_.size() - position_);
    std::memcpy(to.data(), data_.data() + position_, n);
    position_ += n;
    *got = static_cast<uint32_t>(n);
    return 0;
  }
  int Position(int64_t* at) override {
    *at = static_cast<int64_t>(position_);
    return 0;
  }
  int Seek(int64_t at) override {
    // Clamping to the end keeps that rule for Read.
    position_ = std::min<size_t>(static_cast<size_t>(at), data_.size());
    return 0;
  }

 private:
  const Bytes& data_;
  size_t position_ = 0;
};

class MemoryOutput final : public extract::OutputFile {
 public:
  int Write(std::span<const uint8_t> bytes) override {
    data.insert(data.end(), bytes.begin(), bytes.end());
    ++writes;
    return 0;
  }
  Bytes data;
  int writes = 0;
};

class CountingEvents final : public extract::MemberEvents {
 public:
  void OnProgress(int percent) override { shown.push_back(percent); }
  // Only the number of notices is kept, not which they were.
  void OnNotice(extract::Notice) override { ++notices; }
  std::vector<int> shown;
  int notices = 0;
};

}  // namespace extract_test
