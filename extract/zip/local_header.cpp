#include "extract/zip/local_header.h"

namespace extract::zip {

std::optional<LocalHeader> ReadLocalHeader(ArchiveFile& file, uint64_t offset) {
  uint8_t h[30];
  if (file.ReadAt(offset, h) != 30 || Le32(h) != kLocalSignature) return std::nullopt;
  LocalHeader l;
  l.offset = offset;
  l.version_needed = Le16(h + 4);
  l.flags = Le16(h + 6);
  l.method = Le16(h + 8);
  l.dos_time = Le16(h + 10);
  l.dos_date = Le16(h + 12);
  l.crc = Le32(h + 14);
  uint32_t csize = Le32(h + 18), usize = Le32(h + 22);
  uint16_t name_length = Le16(h + 26), extra_length = Le16(h + 28);
  std::string tail(name_length + extra_length, '\0');
  if (file.ReadAt(offset + 30, {reinterpret_cast<uint8_t*>(tail.data()), tail.size()}) !=
      tail.size())
    return std::nullopt;
  l.name = tail.substr(0, name_length);
  l.extra = tail.substr(name_length);
  l.info = ParseExtra(l.extra, usize == 0xFFFFFFFF, csize == 0xFFFFFFFF, false, false);
  l.compressed_size = l.info.zip64_compressed.value_or(csize);
  l.uncompressed_size = l.info.zip64_uncompressed.value_or(usize);
  l.data_offset = offset + 30 + name_length + extra_length;
  return l;
}

}  // namespace extract::zip
