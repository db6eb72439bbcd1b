// One selected member: the overwrite question, the output file, decoding by method through an
// 8,192-byte output buffer, and the CRC check.
#pragma once
#include <cstdint>

#include "extract/crc32.h"

namespace extract {

// Where decoded bytes go: every one of them passes here, so the path is inline.
struct OutputCursor {
  uint8_t* buffer = nullptr;
  int next = 1;  // 1-based index of the next free byte
  int32_t bytesWritten = 0;
  uint32_t runningCrc = 0;
};
extern OutputCursor output;
constexpr int kOutputBufferSize = 8192;

// The output buffer is a block the caller obtained; it stays the caller's.
void AttachOutputBuffer(uint8_t* buffer);
// Called with the read position at the member's compressed data; leaves it after that data.
void ExtractSelectedMember();
void FlushOutputBuffer();
inline void WriteOutputByte(int b) {  // the low 8 bits of b
  uint8_t byte = static_cast<uint8_t>(b);
  output.runningCrc = Crc32Update(output.runningCrc, byte);
  output.buffer[output.next++ - 1] = byte;
  ++output.bytesWritten;
  if (output.next > kOutputBufferSize) FlushOutputBuffer();
}
// The same for a run of bytes, in order.
void WriteOutputBytes(const uint8_t* bytes, int count);
int32_t BytesWritten();
// On the way out of a stopped extraction: the output file is closed as it stands.
void CloseOutputQuietly();

}  // namespace extract
