// Where a member's decoded bytes go: a buffer (8,192 bytes in the magazine) written to the
// output file whenever it is full, the CRC-32 of everything that passed and the count.
#pragma once
#include <cstdint>
#include <span>

#include "extract/crc32.h"
#include "extract/files.h"

namespace extract {

class OutputBuffer {
 public:
  explicit OutputBuffer(std::span<uint8_t> buffer) : buffer_(buffer) {}

  void Begin();  // a new member, an empty buffer
  std::span<uint8_t> Room() { return buffer_.subspan(used_); }
  // `count` bytes were put at the start of Room(); a full buffer is written to `file` at once.
  // 0 or the write's DOS error.
  int Commit(size_t count, OutputFile& file);
  int Flush(OutputFile& file);  // what the buffer holds
  uint32_t Crc() const { return ~crc_; }
  int64_t BytesWritten() const { return written_; }

 private:
  std::span<uint8_t> buffer_;
  size_t used_ = 0;
  uint32_t crc_ = 0xFFFFFFFFu;
  int64_t written_ = 0;
};

}  // namespace extract
