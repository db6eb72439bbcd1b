/*
 * Takes one archive member from its stored bytes to checked output. DecodeMember turns away
 * entries it cannot handle, sets up decryption, then either drives a decoder in a loop or hands
 * control to DecodePpmd, which calls back for input and output. Both ways use next_input to read
 * and decrypt and write_output to count, checksum and deliver; these share the read position, the
 * running CRC and the reason for stopping. The final checks come after the last write, so the
 * output may already hold bytes of a member that is then reported as bad.
 */
#include "extract/zunzip/member_decode.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "extract/codec/pkcrypt.h"
#include "extract/crc32.h"
#include "extract/zip/member_decoder.h"
#include "extract/zip/methods.h"
#include "extract/zunzip/aes_crypt.h"
#include "extract/zunzip/ppmd_member.h"

namespace zunzip {

using extract::Status;
using extract::zip::Entry;

namespace {

// PPMd goes through libarchive, which pulls its input and pushes its output: these hand it the
// member's data and take what it decodes, by the same steps as for the other methods.
class PulledInput : public extract::ByteSource {
 public:
  explicit PulledInput(std::function<std::span<const uint8_t>()> next) : next_(std::move(next)) {}
  std::span<const uint8_t> Next() override { return next_(); }

 private:
  std::function<std::span<const uint8_t>()> next_;
};

class PushedOutput : public extract::ByteSink {
 public:
  explicit PushedOutput(std::function<bool(std::span<const uint8_t>)> write)
      : write_(std::move(write)) {}
  bool Write(std::span<const uint8_t> bytes) override { return write_(bytes); }

 private:
  std::function<bool(std::span<const uint8_t>)> write_;
};

}  // namespace

// Sets why only when it returns false. The AES field is tested for presence before its version,
// strength and method are read, and DecodeMember relies on that: it uses e.aes without testing it
// again.
bool Decodable(const Entry& e, std::string* why) {
  if (e.flags & 0x40) {
    *why = "unsupported encryption (strong encryption)";
    return false;
  }
  if (e.AesEncrypted()) {
    if (!e.aes) {
      *why = "AES encrypted, but without its AES extra field";
      return false;
    }
    if (e.aes->version != 1 && e.aes->version != 2) {
      *why = "unsupported AES format AE-" + std::to_string(e.aes->version);
      return false;
    }
    if (AesDecrypter::SaltSize(e.aes->strength) == 0) {
      *why = "unsupported AES key strength " + std::to_string(e.aes->strength);
      return false;
    }
    if (e.aes->method == extract::zip::kAesMethod) {
      *why = "AES encrypted, its AES field giving method 99 again";
      return false;
    }
  }
  const uint16_t method = e.DataMethod();
  // PPMd is let through by hand because DecodePpmd handles it, not a decoder from MakeDecoder.
  if (method != kPpmdMethod && !extract::zip::CanDecode(method)) {
    // MethodName says "method 77" of a number no one assigned.
    std::string name = extract::zip::MethodName(method);
    *why = name.rfind("method ", 0) == 0 ? "unsupported compression " + name
                                         : "unsupported compression method " + name;
    return false;
  }
  return true;
}

std::string EncryptionName(const Entry& e) {
  if (!e.Encrypted()) return "";
  if (!e.AesEncrypted()) return e.flags & 0x40 ? "strong" : "traditional";
  if (!e.aes || AesDecrypter::SaltSize(e.aes->strength) == 0) return "AES";
  // Strength 1 gives 64 + 64 = 128, 2 gives 192 and 3 gives 256.
  return "AES-" + std::to_string(64 + 64 * e.aes->strength);
}

DecodeResult DecodeMember(extract::zip::ArchiveFile& file, const Entry& e, MemberOutput& out,
                          const DecodeOptions& options) {
  DecodeResult r;
  if (e.problem != extract::zip::EntryProblem::kNone) {
    r.outcome = Outcome::kDamaged;
    r.detail = extract::zip::EntryProblemText(e.problem);
    return r;
  }
  if (!Decodable(e, &r.detail)) {
    r.outcome = Outcome::kUnsupported;
    return r;
  }
  // The file position and the count of compressed bytes still to read; whoever reads member data
  // moves both together.
  uint64_t at = e.data_offset, left = e.compressed_size;
  std::optional<extract::TraditionalDecrypter> decrypter;
  std::unique_ptr<AesDecrypter> aes;
  uint64_t auth_at = 0;  // where an AES member's authentication code is
  if (e.Encrypted()) {
    if (!options.password) {
      r.outcome = Outcome::kNoPassword;
      r.detail = "encrypted, and no password given";
      return r;
    }
    const std::string& p = *options.password;
    std::span password(reinterpret_cast<const uint8_t*>(p.data()), p.size());
    if (e.AesEncrypted()) {
      const size_t salt = AesDecrypter::SaltSize(e.aes->strength);
      uint8_t head[16 + AesDecrypter::kVerifierSize];
      const size_t head_size = salt + AesDecrypter::kVerifierSize;
      // left is unsigned, so this comparison also keeps the subtraction further down from wrapping
      // round.
      if (left < head_size + AesDecrypter::kAuthSize ||
          file.ReadAt(at, {head, head_size}) != head_size) {
        r.outcome = Outcome::kDamaged;
        r.detail = "too short for its AES salt, password verifier and authentication code";
        return r;
      }
      aes = std::make_unique<AesDecrypter>(password, e.aes->strength, std::span(head, salt));
      if (!aes->Ready()) {
        r.outcome = Outcome::kUnsupported;
        r.detail = "the AES keys cannot be set up (libcrypto failed)";
        return r;
      }
      if (!aes->VerifierMatches({head + salt, AesDecrypter::kVerifierSize})) {
        r.outcome = Outcome::kBadPassword;
        r.detail = "incorrect password";
        return r;
      }
      // The member is laid out as salt, verifier, encrypted data, authentication code. From here
      // on at and left cover the encrypted data alone, and auth_at is the first byte after it.
      at += head_size;
      left -= head_size + AesDecrypter::kAuthSize;
      auth_at = at + left;
    } else {
      // The encryption header is not read here, so left still counts it; next_input drops it once
      // DecryptInPlace says how many leading bytes to skip.
      decrypter.emplace(password,
                        extract::TraditionalDecrypter::CheckByte(e.flags, e.crc, e.dos_time));
    }
  }
  const uint16_t method = e.DataMethod();
  std::unique_ptr<extract::zip::MemberDecoder> decoder;
  if (method != kPpmdMethod) {
    decoder = extract::zip::MakeDecoder(method, e.flags, e.uncompressed_size);
    if (!decoder) {
      r.outcome = Outcome::kUnsupported;
      r.detail = "cannot decode " + extract::zip::MethodName(method) + " here";
      return r;
    }
  }
  std::vector<uint8_t> in(1 << 17), buffer(1 << 17);
  // Kept inverted while it runs and flipped when reported, so a member with no data gives
  // ~0xFFFFFFFF = 0.
  uint32_t crc = 0xFFFFFFFF;
  uint64_t total = 0;  // bytes decoded
  // An AES member's code covers all of its encrypted data, read by the decoder or not.
  auto authentic = [&]() {
    // This uses up left and overwrites the input buffer, so it may run only once decoding is over.
    while (left > 0) {
      size_t n =
          file.ReadAt(at, {in.data(), static_cast<size_t>(std::min<uint64_t>(left, in.size()))});
      if (n == 0 || !aes->Authenticate({in.data(), n})) return false;
      at += n;
      left -= n;
    }
    uint8_t code[AesDecrypter::kAuthSize];
    return file.ReadAt(auth_at, code) == sizeof code && aes->Authentic(code);
  };
  const char* const kNotAuthentic =
      "the AES authentication code does not match: the data is damaged (or the password wrong)";
  // Even a failed result carries the CRC and size reached so far; the earlier returns leave both
  // at 0.
  auto fail = [&](Outcome o, std::string why) {
    r.outcome = o;
    r.detail = std::move(why);
    r.crc = ~crc;
    r.size = total;
    return r;
  };
  // Why reading or writing stopped, where it did.
  Outcome stop = Outcome::kOk;
  std::string stop_why;
  // The callbacks can only return an empty span or false, so the real reason is kept here. It has
  // to be looked at before the decoder's own status, since cutting off a decoder's data can make
  // it report an error of its own.
  auto stopped = [&](Outcome o, std::string why) {
    stop = o;
    stop_why = std::move(why);
  };
  // The next chunk of the member's compressed data, decrypted; empty where the data ends or
  // where reading stopped.
  auto next_input = [&]() -> std::span<const uint8_t> {
    for (;;) {
      if (options.interrupted && options.interrupted()) {
        stopped(Outcome::kInterrupted, "interrupted");
        return {};
      }
      size_t n =
          file.ReadAt(at, {in.data(), static_cast<size_t>(std::min<uint64_t>(left, in.size()))});
      at += n;
      left -= n;
      size_t skip = 0;
      if (aes && !aes->Decrypt({in.data(), n})) {
        stopped(Outcome::kUnsupported, "AES decryption failed (libcrypto)");
        return {};
      }
      if (decrypter) {
        Status ds = Status::kDone;
        skip = decrypter->DecryptInPlace({in.data(), n}, &ds);
        if (ds == Status::kBadPassword) {
          stopped(Outcome::kBadPassword, "incorrect password");
          return {};
        }
      }
      // For an AES member left never included the salt, verifier and code, so they count as done
      // from the first call and the last one still reaches the full total.
      if (options.progress) options.progress(e.compressed_size - left, e.compressed_size);
      // An empty span means the end to the callers, so a chunk that was all encryption header
      // leads to another read while data remains. The test for n == 0 ends the loop when the file
      // is shorter than the entry claims and left cannot reach 0.
      if (n > skip || n == 0 || left == 0) return {in.data() + skip, n - skip};
    }
  };
  // Whatever the method, nothing is written past the size the archive declares.
  auto write_output = [&](std::span<const uint8_t> bytes) {
    // The block is counted before the check: with 100 bytes declared and 90 written, a block of 20
    // makes total 110 and none of it is written.
    total += bytes.size();
    if (total > e.uncompressed_size) {
      stopped(Outcome::kDamaged, "decodes past the " + std::to_string(e.uncompressed_size) +
                                     " bytes the archive gives");
      return false;
    }
    crc = extract::Crc32UpdateBlock(crc, bytes);
    if (!out.Write(bytes)) {
      stopped(Outcome::kWriteFailed, "write failed");
      return false;
    }
    return true;
  };
  // How a decoder's failure is told.
  auto failed = [&](std::string what) {
    // Damage to AES-encrypted data is told by its authentication code, where it fails.
    if (aes && !authentic()) return fail(Outcome::kDamaged, kNotAuthentic);
    // A wrong password passes the check byte once in 256 times; its data then fails here.
    if (decrypter)
      return fail(Outcome::kBadPassword, "incorrect password or damaged data: " + what);
    // Unencrypted members end here, and AES members whose code matched, for which the password is
    // no longer in doubt.
    return fail(Outcome::kDamaged, std::move(what));
  };
  if (method == kPpmdMethod) {
    // The decoder is told the size of the compressed data alone, without the 12 bytes that
    // traditional encryption puts before it.
    uint64_t size = left;
    // A left of 112 gives 100, and a left of 5 gives 0 instead of wrapping round.
    if (decrypter)
      size = size > extract::TraditionalDecrypter::kHeaderSize
                 ? size - extract::TraditionalDecrypter::kHeaderSize
                 : 0;
    // Both adapters hold lambdas that refer to locals of this function, so they must not outlive
    // the call.
    PulledInput source(next_input);
    PushedOutput sink(write_output);
    std::string message;
    Status st = DecodePpmd(size, e.uncompressed_size, source, sink, &message);
    if (stop != Outcome::kOk) return fail(stop, stop_why);
    if (st != Status::kDone) return failed(message);
  } else {
    extract::StreamBuffers s;
    for (;;) {
      s.next_out = buffer.data();
      s.avail_out = buffer.size();
      Status st = decoder->Run(s);
      size_t produced = buffer.size() - s.avail_out;
      // Output is written before the status is looked at, so bytes that arrive together with the
      // end or with an error are not lost.
      if (produced && !write_output({buffer.data(), produced})) return fail(stop, stop_why);
      if (st == Status::kNeedOutput || st == Status::kNotice) continue;
      if (st == Status::kNeedInput) {
        std::span<const uint8_t> chunk = next_input();
        if (stop != Outcome::kOk) return fail(stop, stop_why);
        s.next_in = chunk.data();
        s.avail_in = chunk.size();
        // Tells the decoder that nothing follows this chunk, either because all compressed bytes
        // are read or because the file ended early.
        s.final_in = left == 0 || chunk.empty();
        continue;
      }
      if (st != Status::kDone) return failed(extract::StatusText(st));
      break;
    }
  }
  r.size = total;
  r.crc = ~crc;
  // Authentication comes first because altered data would explain a wrong size as well.
  if (aes && !authentic()) {
    r.outcome = Outcome::kDamaged;
    r.detail = kNotAuthentic;
  } else if (r.size != e.uncompressed_size) {
    r.outcome = Outcome::kDamaged;
    r.detail = "decodes to " + std::to_string(r.size) + " bytes, not the " +
               std::to_string(e.uncompressed_size) + " the archive gives";
  } else if (aes && e.aes->version == 2) {
    // AE-2 stores no CRC (0): the authentication code stands for it.
  } else if (r.crc != e.crc) {
    // Past an AES member's verifier and authentication code, a wrong CRC is not the password.
    const bool password = decrypter.has_value();
    r.outcome = password ? Outcome::kBadPassword : Outcome::kCrcMismatch;
    r.detail = std::string(password ? "incorrect password or damaged data: " : "") + "CRC " +
               extract::FormatHex32(r.crc) + ", the archive gives " + extract::FormatHex32(e.crc);
  }
  return r;
}

}  // namespace zunzip
