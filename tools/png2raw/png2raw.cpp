// Turns the indexed PNG pictures into the raw register-number arrays the program embeds.
// A picture of the wrong size or kind, or one whose PNG palette is not the palette it is
// shown with, stops the build: it would not look in the magazine as it does in the editor.
//
//   png2raw OUTPUT.cpp {--name ARRAY --size WxH --palette SOURCE PNG}...
#include <cstdio>
#include <string>
#include <vector>

#include "tools/common/byte_array.h"
#include "tools/common/indexed_png.h"
#include "tools/common/palette_source.h"

namespace {

int Refuse(const std::string& message) {
  std::fprintf(stderr, "png2raw: %s\n", message.c_str());
  return 1;
}

// The PNG palette must show each register the picture uses as the program will.
bool CheckPalette(const std::string& path, const tools::IndexedImage& image,
                  const tools::Palette& palette, std::string* error) {
  std::vector<bool> used(256, false);
  for (uint8_t pixel : image.pixels) used[pixel] = true;
  const int entries = static_cast<int>(image.palette.size() / 3);
  for (int reg = 0; reg < 256; ++reg) {
    if (!used[reg]) continue;
    if (reg >= entries) {
      *error = path + ": uses colour " + std::to_string(reg) + " beyond its PNG palette";
      return false;
    }
    for (int c = 0; c < 3; ++c) {
      if (image.palette[reg * 3 + c] != tools::ToEightBit(palette[reg * 3 + c])) {
        *error = path + ": PNG palette entry " + std::to_string(reg) +
                 " differs from the palette the picture is shown with (re-save it with that "
                 "palette)";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2)
    return Refuse("usage: png2raw OUTPUT.cpp {--name ARRAY --size WxH --palette SOURCE PNG}...");
  std::vector<std::pair<std::string, std::vector<uint8_t>>> arrays;
  std::string sources;
  for (int i = 2; i < argc;) {
    if (i + 7 > argc || std::string(argv[i]) != "--name" || std::string(argv[i + 2]) != "--size" ||
        std::string(argv[i + 4]) != "--palette") {
      return Refuse("each picture is --name ARRAY --size WxH --palette SOURCE PNG");
    }
    const std::string name = argv[i + 1];
    int width = 0, height = 0;
    if (std::sscanf(argv[i + 3], "%dx%d", &width, &height) != 2) return Refuse("bad --size");
    const std::string paletteSource = argv[i + 5];
    const std::string path = argv[i + 6];
    i += 7;

    std::string error;
    tools::Palette palette;
    if (!tools::ReadPaletteSource(paletteSource, &palette, &error)) return Refuse(error);
    tools::IndexedImage image;
    if (!tools::ReadIndexedPng(path, &image, &error)) return Refuse(error);
    if (image.width != width || image.height != height) {
      return Refuse(path + ": is " + std::to_string(image.width) + "x" +
                    std::to_string(image.height) + ", must be " + argv[i - 4]);
    }
    if (!CheckPalette(path, image, palette, &error)) return Refuse(error);
    arrays.emplace_back(name, image.pixels);
    sources += (sources.empty() ? "" : ", ") + path.substr(path.rfind('/') + 1);
  }
  std::string error;
  if (!tools::WriteByteArray(argv[1], "from " + sources, arrays, &error)) return Refuse(error);
  return 0;
}
