#include "extract/zip/extra_fields.h"

#include "extract/zip/archive_file.h"

namespace extract::zip {

namespace {

const uint8_t* Bytes(std::string_view s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

void ParseZip64(std::string_view body, bool want_u, bool want_c, bool want_o, bool want_d,
                ExtraInfo& info) {
  info.has_zip64 = true;
  const uint8_t* p = Bytes(body);
  size_t left = body.size();
  auto take64 = [&](std::optional<uint64_t>& v) {
    if (left < 8) return;
    v = Le64(p);
    p += 8;
    left -= 8;
  };
  if (want_u) take64(info.zip64_uncompressed);
  if (want_c) take64(info.zip64_compressed);
  if (want_o) take64(info.zip64_offset);
  if (want_d && left >= 4) info.zip64_disk = Le32(p);
}

void ParseNtfs(std::string_view body, ExtraInfo& info) {
  // 4 reserved bytes, then tagged attributes; tag 1 holds modification, access and creation
  // times as 100 ns ticks since 1601.
  const uint8_t* p = Bytes(body) + 4;
  size_t left = body.size() < 4 ? 0 : body.size() - 4;
  while (left >= 4) {
    uint16_t tag = Le16(p), size = Le16(p + 2);
    p += 4;
    left -= 4;
    if (size > left) return;
    if (tag == 1 && size >= 8) {
      uint64_t ticks = Le64(p);
      info.mtime = static_cast<int64_t>(ticks / 10000000) - 11644473600LL;
    }
    p += size;
    left -= size;
  }
}

}  // namespace

ExtraInfo ParseExtra(std::string_view extra, bool want_uncompressed, bool want_compressed,
                     bool want_offset, bool want_disk) {
  ExtraInfo info;
  std::optional<int64_t> ut, ntfs, old_unix;
  while (extra.size() >= 4) {
    const uint8_t* h = Bytes(extra);
    uint16_t id = Le16(h), size = Le16(h + 2);
    if (size > extra.size() - 4) break;  // a cut field ends the list
    std::string_view body = extra.substr(4, size);
    const uint8_t* b = Bytes(body);
    switch (id) {
      case 0x0001:
        ParseZip64(body, want_uncompressed, want_compressed, want_offset, want_disk, info);
        break;
      case 0x000A: {
        ExtraInfo t;
        ParseNtfs(body, t);
        ntfs = t.mtime;
        break;
      }
      case 0x5455:  // flags, then the times the flags name; the modification time first
        if (size >= 5 && (b[0] & 1)) ut = static_cast<int32_t>(Le32(b + 1));
        break;
      case 0x5855:  // access time, modification time (then user and group ids)
        if (size >= 8) old_unix = static_cast<int32_t>(Le32(b + 4));
        break;
      case 0x7075:  // version 1, CRC-32 of the stored name, the name in UTF-8
        if (size >= 5 && b[0] == 1) {
          info.unicode_path_crc = Le32(b + 1);
          info.unicode_path = std::string(body.substr(5));
        }
        break;
      case 0x9901:  // version, vendor "AE", strength, the method under the encryption
        if (size >= 7 && b[2] == 'A' && b[3] == 'E')
          info.aes = AesField{Le16(b), b[4], Le16(b + 5)};
        break;
      default:
        break;
    }
    extra.remove_prefix(4 + size);
  }
  // The extended timestamp is the one made for this; the others stand in where it is absent.
  info.mtime = ut ? ut : ntfs ? ntfs : old_unix;
  return info;
}

}  // namespace extract::zip
