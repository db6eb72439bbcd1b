// The CRC-32 of a block, through zlib's crc32, which folds many bytes a step: every byte a
// member puts out passes here, and a table a byte (or eight) would cost more than the
// decoding of a stored member.
#include <zlib.h>

#include "extract/crc32.h"

namespace extract {

uint32_t Crc32UpdateBlock(uint32_t crc, const uint8_t* data, size_t size) {
  // zlib takes and gives the finished form (complemented); ours is the register.
  return ~static_cast<uint32_t>(crc32_z(~crc & 0xFFFFFFFFu, data, size));
}

}  // namespace extract
