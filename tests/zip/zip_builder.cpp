/*
 * Turns a list of members into the bytes of a zip archive. For each member, BuildZip appends the
 * local header, the data and an optional descriptor to the output, and builds the matching central
 * record in a second buffer; that buffer and the end record follow once the members are done.
 * Numbers go out through the little-endian Put functions. Field values are taken as given and not
 * checked against one another, so a test can ask for an archive that contradicts itself.
 */
#include "zip_builder.h"

#include <zlib.h>

namespace zip_test {

// Low byte first; bits above 15 are dropped, so 0x12345 is written as 45 23.
void Put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(Bytes& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Put64(Bytes& out, uint64_t v) {
  Put32(out, static_cast<uint32_t>(v));
  Put32(out, static_cast<uint32_t>(v >> 32));
}

uint32_t Crc(const Bytes& b) {
  return static_cast<uint32_t>(crc32(0, b.data(), static_cast<uInt>(b.size())));
}

Bytes ToBytes(const std::string& s) {
  return Bytes(s.begin(), s.end());
}

Bytes Deflate(const Bytes& plain) {
  z_stream z{};
  // Negative window bits leave out zlib's header and trailer, the form zip method 8 stores.
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // Must follow deflateInit2, since the bound depends on the settings in z; a buffer this large
  // lets one Z_FINISH call complete.
  Bytes out(deflateBound(&z, plain.size()) + 16);
  z.next_in = const_cast<Bytef*>(plain.data());
  z.avail_in = static_cast<uInt>(plain.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

Bytes Extra(uint16_t id, const Bytes& body) {
  Bytes b;
  Put16(b, id);
  Put16(b, static_cast<uint32_t>(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

Bytes BuildZip(const std::vector<BuildMember>& members, const BuildOptions& options) {
  Bytes out = options.prefix;
  // With a 100-byte prefix the first member's offset is 0, or 100 when adjust_offsets is set.
  uint64_t base = options.adjust_offsets ? 0 : options.prefix.size();
  Bytes central;
  for (const BuildMember& m : members) {
    uint64_t offset = out.size() - base;
    uint32_t crc = Crc(m.plain);
    uint64_t usize = m.stored_size.value_or(static_cast<uint32_t>(m.plain.size()));
    uint64_t csize = m.data.size();
    bool bit3 = m.flags & 8;
    Bytes zip64_local, zip64_central;
    if (m.zip64) {
      Bytes body;
      // The extra field puts the uncompressed size first, the reverse of the headers and the
      // descriptor.
      Put64(body, bit3 ? 0 : usize);
      Put64(body, bit3 ? 0 : csize);
      zip64_local = Extra(1, body);
      Bytes cbody;
      Put64(cbody, usize);
      Put64(cbody, csize);
      Put64(cbody, offset);
      zip64_central = Extra(1, cbody);
    }
    Bytes lextra = zip64_local;
    lextra.insert(lextra.end(), m.local_extra.begin(), m.local_extra.end());
    Put32(out, 0x04034B50);
    Put16(out, m.zip64 ? 45 : 20);
    Put16(out, m.flags);
    Put16(out, m.method);
    Put16(out, m.time);
    Put16(out, m.date);
    Put32(out, bit3 ? 0 : crc);
    // The zip64 marker wins over bit 3's zero: it sends the reader to the extra field.
    Put32(out, m.zip64 ? 0xFFFFFFFF : bit3 ? 0 : static_cast<uint32_t>(csize));
    Put32(out, m.zip64 ? 0xFFFFFFFF : bit3 ? 0 : static_cast<uint32_t>(usize));
    Put16(out, static_cast<uint32_t>(m.name.size()));
    Put16(out, static_cast<uint32_t>(lextra.size()));
    out.insert(out.end(), m.name.begin(), m.name.end());
    out.insert(out.end(), lextra.begin(), lextra.end());
    out.insert(out.end(), m.data.begin(), m.data.end());
    if (bit3) {
      if (m.descriptor_signature) Put32(out, 0x08074B50);
      Put32(out, crc);
      if (m.zip64) {
        Put64(out, csize);
        Put64(out, usize);
      } else {
        Put32(out, static_cast<uint32_t>(csize));
        Put32(out, static_cast<uint32_t>(usize));
      }
    }
    // These bytes shift the next member, whose offset is read from out.size().
    out.insert(out.end(), m.after.begin(), m.after.end());

    Bytes cextra = zip64_central;
    cextra.insert(cextra.end(), m.central_extra.begin(), m.central_extra.end());
    Put32(central, 0x02014B50);
    // Host in the high byte, version 2.0 in the low one: host 3 gives 0x0314.
    Put16(central, static_cast<uint32_t>(m.host) << 8 | 20);
    Put16(central, m.zip64 ? 45 : 20);
    Put16(central, m.flags);
    Put16(central, m.method);
    Put16(central, m.time);
    Put16(central, m.date);
    Put32(central, crc);
    Put32(central, m.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(csize));
    Put32(central, m.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(usize));
    Put16(central, static_cast<uint32_t>(m.name.size()));
    Put16(central, static_cast<uint32_t>(cextra.size()));
    Put16(central, 0);  // comment
    Put16(central, 0);  // disk
    Put16(central, 0);  // internal attributes
    Put32(central, m.external);
    Put32(central, m.zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(offset));
    central.insert(central.end(), m.name.begin(), m.name.end());
    central.insert(central.end(), cextra.begin(), cextra.end());
  }
  if (!options.central_directory) return out;
  // Taken before the central records are appended, from the same base as the member offsets.
  uint64_t cd_offset = out.size() - base;
  out.insert(out.end(), central.begin(), central.end());
  Put32(out, 0x06054B50);
  Put16(out, options.this_disk);
  Put16(out, options.this_disk);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  Put32(out, static_cast<uint32_t>(central.size()));
  Put32(out, static_cast<uint32_t>(cd_offset));
  Put16(out, static_cast<uint32_t>(options.comment.size()));
  out.insert(out.end(), options.comment.begin(), options.comment.end());
  return out;
}

}  // namespace zip_test
