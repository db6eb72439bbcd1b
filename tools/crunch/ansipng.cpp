// Draws .ans files, one after the other on the same screen, as a VGA text screen (720x400,
// 9-dot cells) in a PNG, so that a screen can be looked at while it is being drawn.
//
//   ansipng OUT.png FILE.ans [FILE.ans...]
//
// The font is the console's 8x16 VGA font, with GNU Unifont for the glyphs it lacks (the
// half blocks among them); blinking cells are shown in their "on" phase.
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/ansi.h"
#include "platform/cp437.h"

namespace {

constexpr const char* kFontPath = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
constexpr const char* kUnifontPath = "/usr/share/unifont/unifont.hex";
constexpr uint32_t kColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                   0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                   0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The PSF1 font by code point.
bool LoadFont(std::map<uint32_t, std::vector<uint8_t>>& glyphs) {
  gzFile f = gzopen(kFontPath, "rb");
  if (!f) return false;
  std::vector<uint8_t> d;
  uint8_t buf[65536];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) d.insert(d.end(), buf, buf + n);
  gzclose(f);
  if (d.size() < 4 || d[0] != 0x36 || d[1] != 0x04 || !(d[2] & 2) || d[3] != 16) return false;
  int count = (d[2] & 1) ? 512 : 256;
  size_t pos = 4 + static_cast<size_t>(count) * 16;
  for (int g = 0; g < count && pos + 1 < d.size(); ++g) {
    std::vector<uint8_t> bits(d.begin() + 4 + g * 16, d.begin() + 4 + (g + 1) * 16);
    bool sequence = false;
    while (pos + 1 < d.size()) {
      uint16_t u = static_cast<uint16_t>(d[pos] | (d[pos + 1] << 8));
      pos += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) sequence = true;
      if (!sequence && !glyphs.count(u)) glyphs[u] = bits;
    }
  }
  return true;
}

// Adds Unifont's 8x16 glyphs ("CODE:32 hex digits" lines) that the map does not have yet.
void AddUnifont(std::map<uint32_t, std::vector<uint8_t>>& glyphs) {
  std::ifstream in(kUnifontPath);
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos || line.size() - colon - 1 != 32) continue;
    uint32_t code = static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16));
    if (glyphs.count(code)) continue;
    std::vector<uint8_t> bits(16);
    for (int y = 0; y < 16; ++y) {
      bits[y] = static_cast<uint8_t>(std::stoul(line.substr(colon + 1 + y * 2, 2), nullptr, 16));
    }
    glyphs[code] = bits;
  }
}

bool WritePng(const char* path, const std::vector<uint8_t>& rgb, int width, int height) {
  FILE* out = std::fopen(path, "wb");
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(&rgb[static_cast<size_t>(y) * width * 3]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ansipng OUT.png FILE.ans [FILE.ans...]\n");
    return 2;
  }
  std::map<uint32_t, std::vector<uint8_t>> glyphs;
  if (!LoadFont(glyphs)) {
    std::fprintf(stderr, "ansipng: cannot read %s\n", kFontPath);
    return 1;
  }
  AddUnifont(glyphs);
  std::vector<uint8_t> cells(4000);
  for (size_t i = 0; i < cells.size(); i += 2) cells[i] = ' ', cells[i + 1] = 0x07;
  platform::AnsiScreen screen;
  platform::AnsiReset(screen, cells.data());
  for (int a = 2; a < argc; ++a) {
    std::ifstream in(argv[a], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = bytes.find('\x1A');
    if (end != std::string::npos) bytes.resize(end);
    platform::AnsiFeed(screen, bytes);
  }
  const int width = 720, height = 400;
  std::vector<uint8_t> rgb(width * height * 3);
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      uint8_t ch = cells[(row * 80 + column) * 2];
      uint8_t attribute = cells[(row * 80 + column) * 2 + 1];
      uint32_t fg = kColours[attribute & 15], bg = kColours[(attribute >> 4) & 7];
      auto found = glyphs.find(platform::Cp437ToUnicode(ch));
      bool lineGraphic = ch >= 0xC0 && ch <= 0xDF;
      for (int y = 0; y < 16; ++y) {
        uint8_t bits = found == glyphs.end() || ch == 0 ? 0 : found->second[y];
        for (int x = 0; x < 9; ++x) {
          bool on = x < 8 ? (bits & (0x80 >> x)) != 0 : lineGraphic && (bits & 1);
          uint32_t c = on ? fg : bg;
          uint8_t* p = &rgb[((row * 16 + y) * width + column * 9 + x) * 3];
          p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8);
          p[2] = static_cast<uint8_t>(c);
        }
      }
    }
  }
  if (!WritePng(argv[1], rgb, width, height)) {
    std::fprintf(stderr, "ansipng: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
