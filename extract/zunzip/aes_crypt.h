// AES encryption of ZIP members (method 99, the AE-1 and AE-2 formats), undone over chunks of
// a member's data as they are read. The data as stored: a salt (8, 12 or 16 bytes by key
// strength), a 2-byte password verifier, the encrypted data, a 10-byte authentication code.
//
// PBKDF2 with HMAC-SHA1 (1000 rounds) turns the password and salt into the AES key, the HMAC
// key and the verifier. The data is AES in counter mode, the counter a 16-byte little-endian
// number from 1; the authentication code is the first 10 bytes of HMAC-SHA1 over the
// encrypted data. The ciphers are libcrypto's.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

struct evp_cipher_ctx_st;
struct evp_mac_ctx_st;

namespace zunzip {

class AesDecrypter {
 public:
  static constexpr size_t kVerifierSize = 2;
  static constexpr size_t kAuthSize = 10;

  // The salt's length for a strength (1, 2 or 3), 0 for any other strength.
  static size_t SaltSize(uint8_t strength);

  // Keys from the password's bytes as typed and the member's salt (SaltSize(strength) bytes);
  // nothing of the password is kept. Ready() is false if libcrypto could not set them up.
  AesDecrypter(std::span<const uint8_t> password, uint8_t strength, std::span<const uint8_t> salt);
  ~AesDecrypter();
  AesDecrypter(const AesDecrypter&) = delete;
  AesDecrypter& operator=(const AesDecrypter&) = delete;

  bool Ready() const { return ready_; }
  // Whether the stored verifier is the password's: false for a wrong password (and, once in
  // 65536 times, a wrong one passes; the authentication code then fails).
  bool VerifierMatches(std::span<const uint8_t> stored) const;

  // The next bytes of the encrypted data, in order: counted into the authentication code,
  // then decrypted in place. False if libcrypto fails.
  bool Decrypt(std::span<uint8_t> data);
  // Counted into the authentication code only (data the decoder did not ask for).
  bool Authenticate(std::span<const uint8_t> data);
  // Whether the data given so far carries the stored code (kAuthSize bytes). Once only.
  bool Authentic(std::span<const uint8_t> stored);

 private:
  struct CipherFree {
    void operator()(evp_cipher_ctx_st* c) const;
  };
  struct MacFree {
    void operator()(evp_mac_ctx_st* m) const;
  };
  bool Refill();

  std::unique_ptr<evp_cipher_ctx_st, CipherFree> cipher_;
  std::unique_ptr<evp_mac_ctx_st, MacFree> mac_;
  uint8_t verifier_[kVerifierSize] = {};
  uint64_t counter_ = 0;             // the last counter block encrypted
  uint8_t blocks_[4096] = {};        // counter blocks, their high 8 bytes always 0
  uint8_t keystream_[4096] = {};     // blocks_ encrypted: counter_ - 255 to counter_
  size_t used_ = sizeof keystream_;  // of keystream_
  bool ready_ = false;
};

}  // namespace zunzip
