/*
 * Decoders write straight into Room() and then Commit the count, which updates CRC and total
 * before any flush.
 */
#include "extract/output_buffer.h"

namespace extract {

void OutputBuffer::Begin() {
  used_ = 0;
  crc_ = 0xFFFFFFFFu;
  written_ = 0;
}

int OutputBuffer::Commit(size_t count, OutputFile& file) {
  crc_ = Crc32UpdateBlock(crc_, buffer_.subspan(used_, count));
  used_ += count;
  written_ += static_cast<int64_t>(count);
  return used_ == buffer_.size() ? Flush(file) : 0;
}

int OutputBuffer::Flush(OutputFile& file) {
  if (used_ == 0) return 0;
  int rc = file.Write(buffer_.first(used_));
  // Emptied even when the write failed, so those bytes are not offered again.
  used_ = 0;
  return rc;
}

}  // namespace extract
