// One member of an archive as the reader found it: from its central directory header (or,
// without a central directory, from its local header and data descriptor), checked against
// its local header.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "extract/zip/extra_fields.h"

namespace extract::zip {

// Why a member cannot be read, found before any of its data is decoded.
enum class EntryProblem : uint8_t {
  kNone,
  kNoLocalHeader,      // no local header signature where the directory says the member starts
  kLocalMismatch,      // the local header gives another method or encryption than the directory
  kPastEnd,            // the member's data runs past the end of the archive
  kOverlap,            // its data overlaps another member's (the overlapping-entry zip bomb)
  kOtherDisk,          // the member starts on another disk of a multi-disk archive
  kStoredSizesDiffer,  // a stored member whose compressed and uncompressed sizes differ
};

const char* EntryProblemText(EntryProblem p);

// The method number of AES-encrypted members; the real method is in their AES field.
inline constexpr uint16_t kAesMethod = 99;

struct Entry {
  std::string raw_name;       // the name's bytes as stored
  std::string name;           // as written on Linux: UTF-8, '/' between folders
  bool name_escaped = false;  // bytes that are not UTF-8 were written as %XX

  uint8_t made_by_host = 0;   // high byte of "version made by" (0 DOS, 3 Unix, ...)
  bool from_central = false;  // found through the central directory
  uint16_t version_needed = 0;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t dos_time = 0;
  uint16_t dos_date = 0;
  uint32_t crc = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint32_t disk = 0;
  uint32_t internal_attributes = 0;
  uint32_t external_attributes = 0;
  uint64_t header_offset = 0;  // the local header, in the file (leading data accounted for)
  uint64_t data_offset = 0;    // the first byte of the member's data, after its local header
  uint64_t data_end = 0;       // after the data and any data descriptor
  std::string comment;

  std::optional<int64_t> unix_mtime;  // from an extended timestamp (UT) or NTFS extra field
  std::optional<uint32_t> unix_mode;  // permission bits, for members made on Unix
  std::optional<AesField> aes;        // the AES field (0x9901), of a method-99 member
  EntryProblem problem = EntryProblem::kNone;

  bool Encrypted() const { return (flags & 1) || method == kAesMethod; }
  bool AesEncrypted() const { return method == kAesMethod; }
  // The method the data was compressed with: under AES encryption, the one its field gives.
  uint16_t DataMethod() const { return AesEncrypted() && aes ? aes->method : method; }
  bool HasDescriptor() const { return flags & 8; }
  bool IsDirectory() const { return !name.empty() && name.back() == '/'; }
};

}  // namespace extract::zip
