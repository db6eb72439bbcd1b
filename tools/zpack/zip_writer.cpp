/*
 * Builds a complete ZIP archive in memory. For each member BuildArchive has Compress pack the
 * data, appends a local header, name and data to the output, and collects the matching directory
 * entry in a second buffer that is appended after the last member. Multi-byte fields go through
 * Put16 and Put32, low byte first. ParseDosTime stands apart and turns text into the packed time a
 * member carries.
 */
#include "tools/zpack/zip_writer.h"

#include <zlib.h>

#include <cstdio>

#include "tools/zpack/implode.h"
#include "tools/zpack/reduce.h"
#include "tools/zpack/shrink.h"

namespace zpack {
namespace {

constexpr uint16_t kVersion = 10;  // 1.0: what stored, shrunk, reduced and imploded members need

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

uint32_t Crc32(const std::vector<uint8_t>& data) {
  // For empty data the pointer may be null; zlib then returns 0, which is also the CRC of no
  // bytes.
  return static_cast<uint32_t>(crc32_z(0, data.data(), data.size()));
}

std::vector<uint8_t> Compress(const Member& member, uint16_t* flags) {
  *flags = 0;
  if (member.method == 1) return Shrink(member.data);
  if (member.method >= 2 && member.method <= 5) return Reduce(member.data, member.method - 1);
  // Only imploding sets flags. The mask keeps bits 1 and 2 of a requested form, and a negative
  // request leaves the choice to SmallestImplodeFlags.
  if (member.method == 6) {
    *flags = member.implodeFlags >= 0 ? static_cast<uint16_t>(member.implodeFlags & 6)
                                      : SmallestImplodeFlags(member.data);
    return Implode(member.data, *flags);
  }
  return member.data;
}

std::vector<uint8_t> BuildArchive(const std::vector<Member>& members) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> central;
  for (const Member& m : members) {
    uint16_t flags = 0;
    std::vector<uint8_t> packed = Compress(m, &flags);
    uint32_t crc = Crc32(m.data);
    // Taken before the local header is appended, because the directory entry must point at that
    // header's first byte.
    uint32_t offset = static_cast<uint32_t>(out.size());
    // Both headers share this run of fields, so writing it once keeps the two copies equal.
    auto common = [&](std::vector<uint8_t>& to) {
      Put16(to, kVersion);  // needed to extract
      Put16(to, flags);
      Put16(to, static_cast<uint32_t>(m.method));
      Put16(to, m.dosTime & 0xFFFF);
      Put16(to, m.dosTime >> 16);
      Put32(to, crc);
      Put32(to, static_cast<uint32_t>(packed.size()));
      Put32(to, static_cast<uint32_t>(m.data.size()));
      Put16(to, static_cast<uint32_t>(m.name.size()));
      Put16(to, 0);  // extra field
    };
    Put32(out, 0x04034B50);
    common(out);
    out.insert(out.end(), m.name.begin(), m.name.end());
    out.insert(out.end(), packed.begin(), packed.end());

    Put32(central, 0x02014B50);
    Put16(central, kVersion);  // made by: MS-DOS, 1.0
    common(central);
    Put16(central, 0);     // comment
    Put16(central, 0);     // disk
    Put16(central, 0);     // internal attributes
    Put32(central, 0x20);  // external: the archive bit
    Put32(central, offset);
    central.insert(central.end(), m.name.begin(), m.name.end());
  }
  uint32_t centralOffset = static_cast<uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, centralOffset);
  Put16(out, 0);
  return out;
}

std::optional<uint32_t> ParseDosTime(const std::string& text) {
  int y, mo, d, h, mi, s;
  char tail;
  // A seventh conversion means text follows the seconds, so exactly six are accepted.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) !=
      6) {
    return std::nullopt;
  }
  // The year has 7 bits counted from 1980, hence 2107 as the last. Negative values are tested
  // because %2d also accepts a sign.
  if (y < 1980 || y > 2107 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 ||
      h < 0 || mi < 0 || s < 0) {
    return std::nullopt;
  }
  // 1996-03-05T10:20:31 gives date 0x2065 and time 0x528F; seconds are halved to fit 5 bits, so 31
  // is stored as 30.
  uint32_t date = static_cast<uint32_t>(((y - 1980) << 9) | (mo << 5) | d);
  uint32_t time = static_cast<uint32_t>((h << 11) | (mi << 5) | (s / 2));
  return (date << 16) | time;
}

}  // namespace zpack
