// The archive's input side: the 8,192-byte buffer over the archive file, skips by seek, and
// the reader of one member's compressed data with its progress percentage.
#pragma once
#include <cstdint>
#include <string>

namespace extract {

constexpr int kIoBufferSize = 8192;

// The input buffer is a block the caller obtained; it stays the caller's.
void AttachInputBuffer(uint8_t* buffer);
// Opens the archive for reading (open mode 40h) and fills the buffer; false after
// ReportIoResult has said why it could not be opened.
bool OpenArchive(const std::string& name);
void CloseArchive();  // a failure is reported and otherwise ignored
bool ArchiveOpen();
void CloseArchiveQuietly();  // on the way out of a stopped extraction

bool InputEnded();
void EndInput();                                         // the central directory was reached
int NextArchiveByte();                                   // 0..255, or -1 once the archive ran out
void ReadArchiveBytes(uint8_t* destination, int count);  // a missing byte reads as FF
void SkipArchiveBytes(int64_t count);

// Compressed data of the current member.
void BeginMemberData(int32_t compressedSize);
int ReadCompressedByte();  // 0..255, or -1 when the member's data is used up
int64_t CompressedLeft();

// The percentage shown when `left` of `size` compressed bytes are still unread.
int ProgressPercent(int64_t left, int32_t size);

}  // namespace extract
