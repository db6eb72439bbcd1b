// One member's data out of the archive: decrypted when it is encrypted, decoded by its
// method, counted and checked against its declared size and CRC-32. Where the bytes go is
// the caller's (a file, standard output, nowhere for a test).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "extract/zip/archive_file.h"
#include "extract/zip/entry.h"

namespace zunzip {

enum class Outcome : uint8_t {
  kOk,
  kCrcMismatch,  // decoded to its size, but the CRC-32 differs
  kDamaged,      // the data cannot be decoded, or decodes to another size
  kNoPassword,   // encrypted, and no password given
  kBadPassword,  // the password's check byte, or the CRC after decryption, does not match
  kUnsupported,  // a method (or an encryption) this program does not decode
  kWriteFailed,  // the output could not take the bytes
  kInterrupted,
};

struct DecodeResult {
  Outcome outcome = Outcome::kOk;
  std::string detail;  // for the message: what was wrong
  uint32_t crc = 0;
  uint64_t size = 0;  // bytes decoded
};

class MemberOutput {
 public:
  virtual bool Write(std::span<const uint8_t> bytes) = 0;

 protected:
  ~MemberOutput() = default;
};

struct DecodeOptions {
  const std::string* password = nullptr;                        // null: none given
  std::function<bool()> interrupted;                            // checked between chunks
  std::function<void(uint64_t done, uint64_t total)> progress;  // compressed bytes
};

// Whether zunzip decodes the member's method (and encryption).
bool Decodable(const extract::zip::Entry& e, std::string* why);
// The member's encryption for a listing: "" (none), "traditional", "AES-128", "AES-192",
// "AES-256", "AES" (of a strength not known), "strong".
std::string EncryptionName(const extract::zip::Entry& e);

DecodeResult DecodeMember(extract::zip::ArchiveFile& file, const extract::zip::Entry& e,
                          MemberOutput& out, const DecodeOptions& options);

}  // namespace zunzip
