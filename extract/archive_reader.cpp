#include "extract/archive_reader.h"

#include <algorithm>
#include <cmath>

namespace extract {

void ArchiveReader::Fill() {
  uint32_t got = 0;
  // A failed read is the front's to report; here it ends the archive.
  if (file_.Read(buffer_, &got) != 0) got = 0;
  count_ = got;
  if (got == 0) ended_ = true;
  next_ = 0;
}

int ArchiveReader::NextByte() {
  // Once ended, the archive stays ended: no later read clears the flag.
  if (ended_) return -1;
  if (next_ >= count_) {
    Fill();
    if (ended_) return -1;
  }
  return buffer_[next_++];
}

bool ArchiveReader::ReadBytes(std::span<uint8_t> to) {
  bool complete = true;
  for (uint8_t& out : to) {
    int b = NextByte();
    complete = complete && b >= 0;
    out = static_cast<uint8_t>(b);
  }
  return complete;
}

int ArchiveReader::Skip(int64_t count) {
  if (count < 0) {
    // Only a damaged header asks to go backwards. Going back could walk the same headers
    // for ever, so the archive counts as ended there.
    ended_ = true;
    return 0;
  }
  if (ended_) return 0;
  // Within the buffer only when the target is a byte still in it: a skip to the buffer's very
  // end seeks and reads the next block at once, which may find the archive's end.
  if (static_cast<int64_t>(next_) + count < static_cast<int64_t>(count_)) {
    next_ += static_cast<size_t>(count);
    return 0;
  }
  int64_t position = 0;
  if (int rc = file_.Position(&position)) return rc;
  int64_t unread = static_cast<int64_t>(count_ - next_);
  if (int rc = file_.Seek(position - unread + count)) return rc;
  Fill();
  return 0;
}

void ArchiveReader::BeginMember(int32_t compressedSize) {
  size_ = compressedSize;
  left_ = compressedSize;
  read_ = 0;
  step_ = compressedSize / 10;
  // Due whenever the bytes left are a multiple of the step. Members of fewer than ten bytes
  // have a step of 0 and show no percentage.
  nextProgress_ = step_ > 0 ? left_ - left_ % step_ : 0;
}

std::span<const uint8_t> ArchiveReader::MemberChunk() {
  if (left_ == 0 || ended_) return {};
  if (next_ >= count_) {
    Fill();
    if (ended_) return {};
  }
  size_t n = count_ - next_;
  if (left_ > 0) n = static_cast<size_t>(std::min<int64_t>(left_, static_cast<int64_t>(n)));
  return {buffer_.data() + next_, n};
}

void ArchiveReader::Consume(size_t count) {
  next_ += count;
  left_ -= static_cast<int64_t>(count);
  read_ += count;
}

void ArchiveReader::ConsumeUpTo(uint64_t fetched) {
  while (read_ < fetched && left_ != 0) {
    NextByte();
    --left_;
    ++read_;
  }
}

int ArchiveReader::SkipRestOfMember() {
  if (size_ < 0) return Skip(size_);
  int64_t rest = left_;
  left_ = 0;
  return rest > 0 ? Skip(rest) : 0;
}

uint64_t ArchiveReader::CapFetched(uint64_t fetched) const {
  return size_ >= 0 ? std::min<uint64_t>(fetched, static_cast<uint64_t>(size_)) : fetched;
}

int ArchiveReader::ProgressPercent(int64_t left, int32_t size) {
  // Halves round away from zero, as the run-time's Round does.
  return 100 - static_cast<int>(std::lround(static_cast<double>(left) / size * 100.0));
}

}  // namespace extract
