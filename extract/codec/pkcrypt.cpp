/*
 * Each byte is decrypted with a mask drawn from the keys, and the plaintext byte then moves the
 * keys on, so bytes must pass through once and in stream order. Run and DecryptInPlace both pass
 * the first 12 bytes to TakeHeader, which tests the last of them, and decrypt what follows. The
 * keys and header count outlive each call, so the data may be cut anywhere. DecryptingSource
 * applies the in-place form to copies of another source's chunks.
 */
#include "extract/codec/pkcrypt.h"

#include <algorithm>

#include "extract/crc32.h"

namespace extract {

TraditionalDecrypter::TraditionalDecrypter(std::span<const uint8_t> password, uint8_t check)
    : keys_{0x12345678u, 0x23456789u, 0x34567890u}, check_(check) {
  for (uint8_t b : password) Advance(b);
}

void TraditionalDecrypter::Advance(uint8_t plain) {
  keys_[0] = Crc32Update(keys_[0], plain);
  keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
  keys_[2] = Crc32Update(keys_[2], static_cast<uint8_t>(keys_[1] >> 24));
}

bool TraditionalDecrypter::TakeHeader(const uint8_t*& data, size_t& size) {
  while (headerSeen_ < kHeaderSize && size > 0) {
    uint8_t p = Decrypt(*data++);
    --size;
    // The count persists, so a header split 5 and 7 bytes over two chunks is tested on the second.
    if (++headerSeen_ == kHeaderSize && p != check_) badPassword_ = true;
  }
  return !badPassword_;
}

Status TraditionalDecrypter::Run(StreamBuffers& s) {
  if (badPassword_) return Status::kBadPassword;
  size_t before = s.avail_in;
  bool headerOk = TakeHeader(s.next_in, s.avail_in);
  s.total_in += before - s.avail_in;
  if (!headerOk) return Status::kBadPassword;
  if (headerSeen_ == kHeaderSize) {
    size_t n = std::min(s.avail_in, s.avail_out);
    for (size_t i = 0; i < n; ++i) s.next_out[i] = Decrypt(s.next_in[i]);
    s.next_in += n;
    s.avail_in -= n;
    s.total_in += n;
    s.next_out += n;
    s.avail_out -= n;
    s.total_out += n;
  }
  // After a complete header, n was the smaller of the two sizes, so leftover input means the
  // output is full; an incomplete header has used up all the input.
  if (s.avail_in > 0) return Status::kNeedOutput;
  if (!s.final_in) return Status::kNeedInput;
  return headerSeen_ == kHeaderSize ? Status::kDone : Status::kDataEnded;
}

size_t TraditionalDecrypter::DecryptInPlace(std::span<uint8_t> data, Status* status) {
  const size_t size = data.size();
  const uint8_t* at = data.data();
  size_t left = size;
  if (badPassword_ || !TakeHeader(at, left)) {
    *status = Status::kBadPassword;
    return size - left;
  }
  size_t header = size - left;
  for (size_t i = header; i < size; ++i) data[i] = Decrypt(data[i]);
  *status = headerSeen_ == kHeaderSize ? Status::kDone : Status::kNeedInput;
  return header;
}

DecryptingSource::DecryptingSource(ByteSource& encrypted, std::span<const uint8_t> password,
                                   uint8_t check)
    : encrypted_(encrypted), decrypter_(password, check) {}

std::span<const uint8_t> DecryptingSource::Next() {
  for (;;) {
    if (bad_) return {};
    if (pending_.empty()) pending_ = encrypted_.Next();
    if (pending_.empty()) return {};
    // Copied, a buffer at a time, so the other source's bytes stay as they were.
    size_t n = std::min(pending_.size(), sizeof buffer_);
    std::copy_n(pending_.data(), n, buffer_);
    pending_ = pending_.subspan(n);
    Status st;
    size_t header = decrypter_.DecryptInPlace({buffer_, n}, &st);
    if (st == Status::kBadPassword) {
      bad_ = true;
      return {};
    }
    // A chunk of header bytes alone would give an empty span, which means the end, so the loop
    // fetches another.
    if (header < n) return {buffer_ + header, n - header};
  }
}

}  // namespace extract
