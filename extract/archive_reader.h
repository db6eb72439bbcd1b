// The archive's input side: a buffer over the archive file (8,192 bytes in the magazine),
// skips by seek only past the buffer, and one member's compressed data with the points at
// which its progress percentage is due.
#pragma once
#include <cstdint>
#include <span>

#include "extract/files.h"

namespace extract {

class ArchiveReader {
 public:
  ArchiveReader(InputFile& file, std::span<uint8_t> buffer) : file_(file), buffer_(buffer) {}

  void Fill();  // the next block at the file's position
  bool Ended() const { return ended_; }
  void End() { ended_ = true; }  // the central directory was reached
  int NextByte();                // 0..255, or -1 once the archive ran out
  // Fills `to`; a missing byte reads as FF. False when one was missing.
  bool ReadBytes(std::span<uint8_t> to);
  // 0, or the DOS error of the seek it needed.
  int Skip(int64_t count);

  // The current member's compressed data. A negative size (a damaged header) runs on to the
  // archive's end, as the counter it came from did.
  void BeginMember(int32_t compressedSize);
  // The member's unread bytes in the buffer, refilling it when it is used up; empty once the
  // member's data or the archive has ended.
  std::span<const uint8_t> MemberChunk();
  void Consume(size_t count);  // of the last chunk
  // Reads on until `fetched` of the member's bytes have been read (what a reader that fetched
  // ahead would have taken).
  void ConsumeUpTo(uint64_t fetched);
  // Past whatever of the member's data its decoder left: the next header is where the local
  // header's compressed size says, however much the decoder took. 0, or the DOS error of the
  // seek. A negative size ends the archive, as a skip by it does.
  int SkipRestOfMember();
  uint64_t MemberRead() const { return read_; }
  // Caps a count of fetched bytes at the member's size.
  uint64_t CapFetched(uint64_t fetched) const;
  // The percentages due once `fetched` of the member's bytes have been read, in order.
  template <typename Show>
  void ProgressTo(uint64_t fetched, Show&& show) {
    while (nextProgress_ > 0 && static_cast<uint64_t>(size_ - nextProgress_ + 1) <= fetched) {
      show(ProgressPercent(nextProgress_, size_));
      nextProgress_ -= step_;
    }
  }

  // The percentage shown when `left` of `size` compressed bytes are still unread.
  static int ProgressPercent(int64_t left, int32_t size);

 private:
  InputFile& file_;
  std::span<uint8_t> buffer_;
  size_t next_ = 0;   // the next unread byte
  size_t count_ = 0;  // bytes the last read delivered
  bool ended_ = false;
  int32_t size_ = 0;
  int64_t left_ = 0;  // wider than the header's field, so a negative size counts down safely
  uint64_t read_ = 0;
  int32_t step_ = 0;
  int64_t nextProgress_ = 0;  // `left` at which the next percentage is due; 0: none
};

}  // namespace extract
