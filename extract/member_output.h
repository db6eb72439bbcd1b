// One selected member: the overwrite question, the output file, decoding by method through an
// 8,192-byte output buffer, and the CRC check.
#pragma once
#include <cstdint>

namespace extract {

// The output buffer is a block the caller obtained; it stays the caller's.
void AttachOutputBuffer(uint8_t* buffer);
// Called with the read position at the member's compressed data; leaves it after that data.
void ExtractSelectedMember();
void WriteOutputByte(int b);  // the low 8 bits of b
void FlushOutputBuffer();
int32_t BytesWritten();
// On the way out of a stopped extraction: the output file is closed as it stands.
void CloseOutputQuietly();

}  // namespace extract
