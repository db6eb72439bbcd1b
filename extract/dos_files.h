// The fronts' files: the archive and the members' output files through the DOS layer, closed
// when they go out of scope (so a stop that ends the program leaves nothing open). A read,
// position or write error that the extractor does not check itself ends the program with the
// run-time's I/O error stop, where the extractor always met it.
#pragma once
#include <span>
#include <string>

#include "extract/files.h"
#include "platform/dos.h"

namespace extract {

class DosArchive final : public InputFile {
 public:
  DosArchive() = default;
  DosArchive(const DosArchive&) = delete;
  DosArchive& operator=(const DosArchive&) = delete;
  ~DosArchive() { CloseQuietly(); }

  int Open(const std::string& name);  // with the open mode the caller set
  int Close();                        // 0 or the DOS error
  void CloseQuietly();

  int Read(std::span<uint8_t> to, uint32_t* got) override;
  int Position(int64_t* at) override;
  int Seek(int64_t at) override;

 private:
  platform::DosFile file_;
  bool open_ = false;
};

class DosOutput final : public OutputFile {
 public:
  DosOutput() = default;
  DosOutput(const DosOutput&) = delete;
  DosOutput& operator=(const DosOutput&) = delete;
  ~DosOutput() { CloseQuietly(); }

  int Create(const std::string& path);
  int SetTime(uint32_t packed);
  int Close();
  void CloseQuietly();
  int Write(std::span<const uint8_t> bytes) override;

 private:
  platform::DosFile file_;
  bool open_ = false;
};

// A block of DOS's free memory, given back when it goes out of scope.
class DosBlock {
 public:
  DosBlock() = default;
  DosBlock(const DosBlock&) = delete;
  DosBlock& operator=(const DosBlock&) = delete;
  ~DosBlock() { Release(); }

  int Allocate(uint32_t size);  // 0, or DOS's error code
  void Release();
  std::span<uint8_t> Bytes() { return {static_cast<uint8_t*>(block_), size_}; }

 private:
  void* block_ = nullptr;
  uint32_t size_ = 0;
};

}  // namespace extract
