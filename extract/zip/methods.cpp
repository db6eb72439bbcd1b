#include "extract/zip/methods.h"

namespace extract::zip {

std::string MethodName(uint16_t method) {
  switch (method) {
    case 0:
      return "stored";
    case 1:
      return "shrink";
    case 2:
      return "reduce1";
    case 3:
      return "reduce2";
    case 4:
      return "reduce3";
    case 5:
      return "reduce4";
    case 6:
      return "implode";
    case 7:
      return "tokenize";
    case 8:
      return "deflate";
    case 9:
      return "deflate64";
    case 10:
      return "PKWARE DCL implode";
    case 12:
      return "bzip2";
    case 14:
      return "LZMA";
    case 16:
      return "IBM z/OS CMPSC";
    case 18:
      return "IBM TERSE";
    case 19:
      return "IBM LZ77";
    case 20:
      return "zstd (old number)";
    case 93:
      return "zstd";
    case 94:
      return "MP3";
    case 95:
      return "xz";
    case 96:
      return "JPEG";
    case 97:
      return "WavPack";
    case 98:
      return "PPMd";
    case 99:
      return "AES encrypted";
    default:
      return "method " + std::to_string(method);
  }
}

}  // namespace extract::zip
