// Turns a palette source into what the program uses: the built-in palette as a C++ array, or
// a palette file of 768 bytes for the magazine's disk.
//
//   mkpalette --cpp OUTPUT.cpp ARRAYNAME SOURCE
//   mkpalette --raw OUTPUT.pal SOURCE
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/common/byte_array.h"
#include "tools/common/palette_source.h"

namespace {

int Refuse(const std::string& message) {
  std::fprintf(stderr, "mkpalette: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool cpp = args.size() == 4 && args[0] == "--cpp";
  const bool raw = args.size() == 3 && args[0] == "--raw";
  if (!cpp && !raw) {
    return Refuse("usage: mkpalette --cpp OUTPUT.cpp ARRAYNAME SOURCE | --raw OUTPUT.pal SOURCE");
  }
  tools::Palette palette;
  std::string error;
  if (!tools::ReadPaletteSource(args.back(), &palette, &error)) return Refuse(error);
  if (cpp) {
    const std::vector<uint8_t> bytes(palette.begin(), palette.end());
    if (!tools::WriteByteArray(args[1], "from " + args.back(), {{args[2], bytes}}, &error)) {
      return Refuse(error);
    }
    return 0;
  }
  std::ofstream out(args[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(palette.data()), palette.size());
  out.close();
  if (!out) return Refuse("cannot write " + args[1]);
  return 0;
}
