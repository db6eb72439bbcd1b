// The CRC-32 of a block: every byte a member puts out passes here, and a table a byte (or
// eight) would cost more than the decoding of a stored member. On a processor with carry-less
// multiplication the block is folded sixteen bytes at a time into four lanes (each fold
// multiplies a lane by x^512 or x^128 modulo the polynomial), and the last sixteen bytes and
// the tail go through zlib's crc32; elsewhere zlib takes the whole block.
#include <zlib.h>

#include "extract/crc32.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define EXTRACT_CRC_FOLD 1
#endif

namespace extract {
namespace {

// zlib takes and gives the finished form (complemented); ours is the register.
uint32_t ZlibUpdate(uint32_t crc, const uint8_t* data, size_t size) {
  return ~static_cast<uint32_t>(crc32_z(~crc & 0xFFFFFFFFu, data, size));
}

#ifdef EXTRACT_CRC_FOLD
__attribute__((target("pclmul,sse2"))) inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// The lane times x^(n+32) (low half, k's low) and x^(n-32) (high half, k's high), reflected.
__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// Folds the first size & ~15 bytes (size at least 64) into `crc`; returns how many it took.
__attribute__((target("pclmul,sse2"))) size_t FoldBlock(uint32_t& crc, const uint8_t* data,
                                                        size_t size) {
  const __m128i by512 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i by128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  __m128i x0 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = Load(data + 16), x2 = Load(data + 32), x3 = Load(data + 48);
  const uint8_t* p = data + 64;
  size_t left = size - 64;
  for (; left >= 64; p += 64, left -= 64) {
    x0 = _mm_xor_si128(Fold(x0, by512), Load(p));
    x1 = _mm_xor_si128(Fold(x1, by512), Load(p + 16));
    x2 = _mm_xor_si128(Fold(x2, by512), Load(p + 32));
    x3 = _mm_xor_si128(Fold(x3, by512), Load(p + 48));
  }
  __m128i x = _mm_xor_si128(Fold(x0, by128), x1);
  x = _mm_xor_si128(Fold(x, by128), x2);
  x = _mm_xor_si128(Fold(x, by128), x3);
  for (; left >= 16; p += 16, left -= 16) x = _mm_xor_si128(Fold(x, by128), Load(p));
  // The folded sixteen bytes have the block's remainder: their CRC from a clear register.
  alignas(16) uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), x);
  crc = ZlibUpdate(0, last, sizeof last);
  return static_cast<size_t>(p - data);
}
#endif

}  // namespace

uint32_t Crc32UpdateBlock(uint32_t crc, std::span<const uint8_t> block) {
  const uint8_t* data = block.data();
  size_t size = block.size();
#ifdef EXTRACT_CRC_FOLD
  if (size >= 64 && __builtin_cpu_supports("pclmul")) {
    size_t done = FoldBlock(crc, data, size);
    data += done;
    size -= done;
  }
#endif
  return ZlibUpdate(crc, data, size);
}

}  // namespace extract
