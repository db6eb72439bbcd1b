#include "extract/zunzip/member_decode.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "extract/codec/pkcrypt.h"
#include "extract/crc32.h"
#include "extract/zip/member_decoder.h"
#include "extract/zip/methods.h"

namespace zunzip {

using extract::Status;
using extract::zip::Entry;

bool Decodable(const Entry& e, std::string* why) {
  if (e.method == 99 || (e.flags & 0x40)) {
    *why = "unsupported encryption (AES or strong encryption)";
    return false;
  }
  if (!extract::zip::CanDecode(e.method)) {
    // MethodName says "method 77" of a number no one assigned.
    std::string name = extract::zip::MethodName(e.method);
    *why = name.rfind("method ", 0) == 0 ? "unsupported compression " + name
                                         : "unsupported compression method " + name;
    return false;
  }
  return true;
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
  std::optional<extract::TraditionalDecrypter> decrypter;
  if (e.Encrypted()) {
    if (!options.password) {
      r.outcome = Outcome::kNoPassword;
      r.detail = "encrypted, and no password given";
      return r;
    }
    const std::string& p = *options.password;
    decrypter.emplace(std::span(reinterpret_cast<const uint8_t*>(p.data()), p.size()),
                      extract::TraditionalDecrypter::CheckByte(e.flags, e.crc, e.dos_time));
  }
  std::unique_ptr<extract::zip::MemberDecoder> decoder =
      extract::zip::MakeDecoder(e.method, e.flags, e.uncompressed_size);
  if (!decoder) {
    r.outcome = Outcome::kUnsupported;
    r.detail = "cannot decode " + extract::zip::MethodName(e.method) + " here";
    return r;
  }
  std::vector<uint8_t> in(1 << 17), buffer(1 << 17);
  extract::StreamBuffers s;
  uint64_t at = e.data_offset, left = e.compressed_size;
  uint32_t crc = 0xFFFFFFFF;
  auto fail = [&](Outcome o, std::string why) {
    r.outcome = o;
    r.detail = std::move(why);
    r.crc = ~crc;
    r.size = s.total_out;
    return r;
  };
  for (;;) {
    s.next_out = buffer.data();
    s.avail_out = buffer.size();
    Status st = decoder->Run(s);
    size_t produced = buffer.size() - s.avail_out;
    if (produced) {
      // Whatever the method, nothing is written past the size the archive declares.
      if (s.total_out > e.uncompressed_size)
        return fail(Outcome::kDamaged, "decodes past the " + std::to_string(e.uncompressed_size) +
                                           " bytes the archive gives");
      crc = extract::Crc32UpdateBlock(crc, {buffer.data(), produced});
      if (!out.Write({buffer.data(), produced})) return fail(Outcome::kWriteFailed, "write failed");
    }
    if (st == Status::kNeedOutput || st == Status::kNotice) continue;
    if (st == Status::kNeedInput) {
      if (options.interrupted && options.interrupted())
        return fail(Outcome::kInterrupted, "interrupted");
      size_t n =
          file.ReadAt(at, {in.data(), static_cast<size_t>(std::min<uint64_t>(left, in.size()))});
      at += n;
      left -= n;
      size_t skip = 0;
      if (decrypter) {
        Status ds = Status::kDone;
        skip = decrypter->DecryptInPlace({in.data(), n}, &ds);
        if (ds == Status::kBadPassword) return fail(Outcome::kBadPassword, "incorrect password");
      }
      s.next_in = in.data() + skip;
      s.avail_in = n - skip;
      s.final_in = left == 0 || n == 0;
      if (options.progress) options.progress(e.compressed_size - left, e.compressed_size);
      continue;
    }
    if (st != Status::kDone) {
      // A wrong password passes the check byte once in 256 times; its data then fails here.
      if (decrypter)
        return fail(Outcome::kBadPassword,
                    std::string("incorrect password or damaged data: ") + extract::StatusText(st));
      return fail(Outcome::kDamaged, extract::StatusText(st));
    }
    break;
  }
  r.size = s.total_out;
  r.crc = ~crc;
  if (r.size != e.uncompressed_size) {
    r.outcome = Outcome::kDamaged;
    r.detail = "decodes to " + std::to_string(r.size) + " bytes, not the " +
               std::to_string(e.uncompressed_size) + " the archive gives";
  } else if (r.crc != e.crc) {
    r.outcome = e.Encrypted() ? Outcome::kBadPassword : Outcome::kCrcMismatch;
    r.detail = std::string(e.Encrypted() ? "incorrect password or damaged data: " : "") + "CRC " +
               extract::FormatHex32(r.crc) + ", the archive gives " + extract::FormatHex32(e.crc);
  }
  return r;
}

}  // namespace zunzip
