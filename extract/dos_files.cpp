/*
 * Passes the extractor's file and memory requests to the DOS layer and remembers what must be
 * given back. The open_ flags and the block pointer record what is held, so the destructors
 * release only that. Open, create, seek and close failures come back as codes, while read,
 * position and write failures go to platform::RuntimeError.
 */
#include "extract/dos_files.h"

#include "platform/console.h"

namespace extract {

int DosArchive::Open(const std::string& name) {
  int rc = platform::OpenFile(file_, name, 1);
  open_ = rc == 0;
  return rc;
}

int DosArchive::Close() {
  if (!open_) return 0;
  // Cleared before the close, so the destructor does not repeat a close that failed.
  open_ = false;
  return platform::CloseFile(file_);
}

void DosArchive::CloseQuietly() {
  if (open_) Close();
}

int DosArchive::Read(std::span<uint8_t> to, uint32_t* got) {
  int rc = platform::ReadBlock(file_, to.data(), static_cast<uint32_t>(to.size()), got);
  if (rc != 0) platform::RuntimeError(rc, "FillInputBuffer");
  return 0;
}

int DosArchive::Position(int64_t* at) {
  int rc = platform::FilePosition(file_, at);
  if (rc != 0) platform::RuntimeError(rc, "SkipArchiveBytes");
  return 0;
}

int DosArchive::Seek(int64_t at) {
  return platform::SeekFile(file_, at);
}

int DosOutput::Create(const std::string& path) {
  int rc = platform::CreateFile(file_, path, 1);
  open_ = rc == 0;
  return rc;
}

int DosOutput::SetTime(uint32_t packed) {
  return platform::SetFileTime(file_, packed);
}

int DosOutput::Close() {
  if (!open_) return 0;
  open_ = false;
  return platform::CloseFile(file_);
}

void DosOutput::CloseQuietly() {
  if (open_) Close();
}

int DosOutput::Write(std::span<const uint8_t> bytes) {
  const auto size = static_cast<uint32_t>(bytes.size());
  uint32_t written = 0;
  int rc = platform::WriteBlock(file_, bytes.data(), size, &written);
  // A write can report 0 and still store fewer bytes than asked.
  if (rc == 0 && written < size) rc = platform::kErrDiskWrite;
  if (rc != 0) platform::RuntimeError(rc, "FlushOutputBuffer");
  return 0;
}

int DosBlock::Allocate(uint32_t size) {
  // The old block goes first, so its bytes are lost even when the new request fails.
  Release();
  int rc = platform::AllocateMemory(size, &block_);
  size_ = rc == 0 ? size : 0;
  return rc;
}

void DosBlock::Release() {
  if (block_ == nullptr) return;
  platform::FreeMemory(block_);
  block_ = nullptr;
  size_ = 0;
}

}  // namespace extract
