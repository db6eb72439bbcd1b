// Random access to an archive's bytes: the reader looks at the end first (the end record),
// then at the central directory, then at each member's data.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace extract::zip {

class ArchiveFile {
 public:
  virtual ~ArchiveFile() = default;
  virtual uint64_t Size() const = 0;
  // Reads up to out.size() bytes at offset and returns how many it read: fewer only where
  // the archive ends (or cannot be read further).
  virtual size_t ReadAt(uint64_t offset, std::span<uint8_t> out) = 0;
};

// An archive held in memory (tests, and archives read from a pipe).
class MemoryArchive : public ArchiveFile {
 public:
  explicit MemoryArchive(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override;

 private:
  std::vector<uint8_t> bytes_;
};

// An archive file, read through the C library's buffered streams.
class StdioArchive : public ArchiveFile {
 public:
  // Null when the file cannot be opened for reading.
  static std::unique_ptr<StdioArchive> Open(const std::string& path);
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, std::span<uint8_t> out) override;
  // The open stream, for the file's identity (an archive is never written over).
  std::FILE* Stream() const { return file_.get(); }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using File = std::unique_ptr<std::FILE, Closer>;
  StdioArchive(File f, uint64_t size) : file_(std::move(f)), size_(size) {}
  File file_;
  uint64_t size_;
  uint64_t position_ = 0;
};

// Little-endian fields.
inline uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t Le64(const uint8_t* p) {
  return Le32(p) | static_cast<uint64_t>(Le32(p + 4)) << 32;
}

}  // namespace extract::zip
