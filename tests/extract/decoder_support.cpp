/*
 * Provides decoder tests with the buffer splits for RunDecoder, input packed by zpack's own
 * compressor, and bytes as upper-case hex text.
 */
#include "decoder_support.h"

#include "tools/zpack/zip_writer.h"

namespace extract_test {

const std::vector<Split>& Splits() {
  static const std::vector<Split> splits{
      {"Whole", 0, 0},
      {"ByteByByte", 1, 1},
      {"OddSizes", 7, 13},
      {"RandomSmall", 5, 9, true},
      {"RandomLarge", 700, 3000, true},
  };
  return splits;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 15];
  }
  return text;
}

std::vector<uint8_t> Packed(const std::vector<uint8_t>& data, int method) {
  zpack::Member m;
  m.method = method;
  m.data = data;
  // Compress needs somewhere to put its flags; callers get only the packed bytes, so they are
  // dropped here.
  uint16_t flags = 0;
  return zpack::Compress(m, &flags);
}

}  // namespace extract_test
