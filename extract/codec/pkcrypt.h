// Traditional PKWARE encryption (general purpose flag bit 0), undone as a filter of the
// decoders' shape: its input is the member's data as stored (a 12-byte header, then the
// encrypted compressed data), its output the compressed data, for the method's decoder.
//
// Three 32-bit keys are set from the password; every byte is decrypted with a byte derived from
// them, and the decrypted byte then moves them on. The header's last byte, decrypted, must be
// the check byte (see CheckByte); a wrong password shows there, as kBadPassword, with a chance
// of one in 256 of passing it (the member's CRC then tells).
#pragma once
#include <cstdint>
#include <span>

#include "extract/codec/codec.h"

namespace extract {

class TraditionalDecrypter {
 public:
  static constexpr size_t kHeaderSize = 12;

  // The byte the header must end with: the high byte of the member's CRC-32, or, when flag
  // bit 3 is set (the CRC follows the data, so the packer did not know it yet), the high byte
  // of its DOS time.
  static uint8_t CheckByte(uint16_t flags, uint32_t crc, uint16_t dosTime) {
    return static_cast<uint8_t>((flags & 0x08) ? dosTime >> 8 : crc >> 24);
  }

  // The password's bytes as typed; nothing of it is kept but the keys it sets.
  TraditionalDecrypter(std::span<const uint8_t> password, uint8_t check);

  // Done once the input is final and all used; kDataEnded if it ends inside the header.
  Status Run(StreamBuffers& s);
  Notice LastNotice() const { return Notice::kNone; }

  // The same for a caller that holds whole chunks: takes header bytes from the front of
  // `data` (returning how many), and decrypts the rest in place. `status` is kBadPassword
  // once the header is complete and wrong, kNeedInput while it is incomplete, else kDone.
  size_t DecryptInPlace(std::span<uint8_t> data, Status* status);

 private:
  uint8_t NextMask() const {
    uint32_t t = (keys_[2] & 0xFFFF) | 2;
    return static_cast<uint8_t>((t * (t ^ 1)) >> 8);
  }
  void Advance(uint8_t plain);
  uint8_t Decrypt(uint8_t c) {
    uint8_t p = c ^ NextMask();
    Advance(p);
    return p;
  }
  // Header bytes from the front of the data; false once the header is complete and wrong.
  bool TakeHeader(const uint8_t*& data, size_t& size);

  uint32_t keys_[3];
  uint8_t check_;
  uint8_t headerSeen_ = 0;
  bool badPassword_ = false;
};

// A source that hands out the decrypted bytes of another: what a method's pull helper reads
// for an encrypted member. It ends (an empty chunk) at a wrong password, which BadPassword()
// then tells.
class DecryptingSource : public ByteSource {
 public:
  DecryptingSource(ByteSource& encrypted, std::span<const uint8_t> password, uint8_t check);
  std::span<const uint8_t> Next() override;
  bool BadPassword() const { return bad_; }

 private:
  ByteSource& encrypted_;
  TraditionalDecrypter decrypter_;
  std::span<const uint8_t> pending_;  // of the encrypted source's last chunk
  uint8_t buffer_[16384];
  bool bad_ = false;
};

}  // namespace extract
