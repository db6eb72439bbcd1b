/*
 * Decrypts a ZIP member's AES data chunk by chunk while computing its HMAC. The constructor
 * derives the keys and sets up both libcrypto contexts; ready_ tells the other methods whether
 * they may use them. Decrypt feeds the encrypted bytes to the MAC, then XORs them with a keystream
 * that Refill makes in 4096-byte runs. Chunks must come in stored order, since the MAC, counter_
 * and used_ carry on from call to call, and Authentic ends the sequence.
 */
#include "extract/zunzip/aes_crypt.h"

#include <endian.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace zunzip {

namespace {

constexpr int kRounds = 1000;
constexpr size_t kBlock = 16;

// ECB because Refill builds the counter blocks itself: libcrypto's own counter mode counts in
// big-endian order, which would give a different keystream from the second block on.
const EVP_CIPHER* CipherFor(uint8_t strength) {
  switch (strength) {
    case 1:
      return EVP_aes_128_ecb();
    case 2:
      return EVP_aes_192_ecb();
    case 3:
      return EVP_aes_256_ecb();
    default:
      return nullptr;
  }
}

}  // namespace

void AesDecrypter::CipherFree::operator()(evp_cipher_ctx_st* c) const {
  EVP_CIPHER_CTX_free(c);
}

void AesDecrypter::MacFree::operator()(evp_mac_ctx_st* m) const {
  EVP_MAC_CTX_free(m);
}

size_t AesDecrypter::SaltSize(uint8_t strength) {
  return strength >= 1 && strength <= 3 ? 4u + 4u * strength : 0u;
}

AesDecrypter::AesDecrypter(std::span<const uint8_t> password, uint8_t strength,
                           std::span<const uint8_t> salt) {
  const EVP_CIPHER* cipher = CipherFor(strength);
  const size_t key = 8 + 8 * static_cast<size_t>(strength);  // 16, 24 or 32 bytes
  if (!cipher || salt.size() != SaltSize(strength) || password.size() > INT_MAX) return;
  // The AES key, the HMAC key (as long), the verifier.
  uint8_t keys[2 * 32 + kVerifierSize];
  // Strength 1 takes 2 * 16 + 2 = 34 bytes, strength 3 takes 66, which fills the buffer exactly.
  const int length = static_cast<int>(2 * key + kVerifierSize);
  bool ok = PKCS5_PBKDF2_HMAC_SHA1(reinterpret_cast<const char*>(password.data()),
                                   static_cast<int>(password.size()), salt.data(),
                                   static_cast<int>(salt.size()), kRounds, length, keys) == 1;
  if (ok) {
    std::memcpy(verifier_, keys + 2 * key, kVerifierSize);
    cipher_.reset(EVP_CIPHER_CTX_new());
    // Counter mode encrypts its counter blocks for decryption too, hence the encrypt call.
    ok = cipher_ && EVP_EncryptInit_ex(cipher_.get(), cipher, nullptr, keys, nullptr) == 1 &&
         EVP_CIPHER_CTX_set_padding(cipher_.get(), 0) == 1;
  }
  if (ok) {
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr);
    if (hmac) mac_.reset(EVP_MAC_CTX_new(hmac));
    EVP_MAC_free(hmac);  // the context holds its own reference
    char digest[] = "SHA1";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    ok = mac_ && EVP_MAC_init(mac_.get(), keys + key, key, params) == 1;
  }
  OPENSSL_cleanse(keys, sizeof keys);
  ready_ = ok;
}

AesDecrypter::~AesDecrypter() {
  OPENSSL_cleanse(keystream_, sizeof keystream_);
}

bool AesDecrypter::VerifierMatches(std::span<const uint8_t> stored) const {
  return ready_ && stored.size() == kVerifierSize &&
         std::memcmp(stored.data(), verifier_, kVerifierSize) == 0;
}

bool AesDecrypter::Refill() {
  // The next run of counter blocks, encrypted at once: the counter in little-endian order.
  for (size_t b = 0; b < sizeof blocks_; b += kBlock) {
    // The first call makes blocks 1 to 256, the next 257 to 512; only the low 8 bytes of each
    // block are rewritten.
    uint64_t n = htole64(++counter_);
    std::memcpy(blocks_ + b, &n, sizeof n);
  }
  int out = 0;
  if (EVP_EncryptUpdate(cipher_.get(), keystream_, &out, blocks_, sizeof blocks_) != 1 ||
      out != static_cast<int>(sizeof blocks_))
    return false;
  used_ = 0;
  return true;
}

bool AesDecrypter::Authenticate(std::span<const uint8_t> data) {
  return ready_ && EVP_MAC_update(mac_.get(), data.data(), data.size()) == 1;
}

bool AesDecrypter::Decrypt(std::span<uint8_t> data) {
  // The MAC covers the encrypted bytes, so it must read them before the loop below overwrites
  // them.
  if (!Authenticate(data)) return false;
  size_t at = 0;
  while (at < data.size()) {
    if (used_ == sizeof keystream_ && !Refill()) return false;
    // A first call with 5000 bytes uses 4096 of one run and 904 of the next; the following call
    // starts at used_ = 904.
    size_t n = std::min(data.size() - at, sizeof keystream_ - used_);
    uint8_t* d = data.data() + at;
    const uint8_t* k = keystream_ + used_;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {  // a word at a time
      uint64_t x, y;
      std::memcpy(&x, d + i, 8);
      std::memcpy(&y, k + i, 8);
      x ^= y;
      std::memcpy(d + i, &x, 8);
    }
    for (; i < n; ++i) d[i] ^= k[i];
    at += n;
    used_ += n;
  }
  return true;
}

bool AesDecrypter::Authentic(std::span<const uint8_t> stored) {
  uint8_t code[EVP_MAX_MD_SIZE];
  size_t length = 0;
  bool ok = ready_ && stored.size() == kAuthSize &&
            EVP_MAC_final(mac_.get(), code, &length, sizeof code) == 1 && length >= kAuthSize &&
            CRYPTO_memcmp(code, stored.data(), kAuthSize) == 0;
  // Cleared even when the comparison fails: a finished MAC takes no more data, so later calls
  // return false.
  ready_ = false;
  return ok;
}

}  // namespace zunzip
