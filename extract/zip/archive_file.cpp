#include "extract/zip/archive_file.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace extract::zip {

size_t MemoryArchive::ReadAt(uint64_t offset, std::span<uint8_t> out) {
  if (offset >= bytes_.size()) return 0;
  size_t n = static_cast<size_t>(std::min<uint64_t>(out.size(), bytes_.size() - offset));
  std::memcpy(out.data(), bytes_.data() + offset, n);
  return n;
}

// Offsets go through long: 64 bits on the machines this runs on. In the browser's build long
// has 32 bits, and an archive of 2 GB or more fails to open there (ftell says -1), which is
// fine for a page whose archives are its own.
#ifndef __EMSCRIPTEN__
static_assert(sizeof(long) >= 8, "archive offsets need a 64-bit long");
#endif

std::unique_ptr<StdioArchive> StdioArchive::Open(const std::string& path) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return nullptr;
  long size = -1;
  if (std::fseek(f.get(), 0, SEEK_END) == 0) size = std::ftell(f.get());
  if (size < 0 || std::fseek(f.get(), 0, SEEK_SET) != 0) return nullptr;
  return std::unique_ptr<StdioArchive>(new StdioArchive(std::move(f), static_cast<uint64_t>(size)));
}

size_t StdioArchive::ReadAt(uint64_t offset, std::span<uint8_t> out) {
  if (offset >= size_ || offset > static_cast<uint64_t>(LONG_MAX)) return 0;
  // Sequential reads (a member's data in chunks) keep the stream's buffer.
  if (offset != position_ && std::fseek(file_.get(), static_cast<long>(offset), SEEK_SET) != 0) {
    position_ = UINT64_MAX;
    return 0;
  }
  size_t n = std::fread(out.data(), 1, out.size(), file_.get());
  position_ = offset + n;
  if (n < out.size()) {
    std::clearerr(file_.get());
    position_ = UINT64_MAX;  // seek again next time
  }
  return n;
}

}  // namespace extract::zip
