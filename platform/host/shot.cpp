#include "platform/host/shot.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace host {

bool WritePng(const std::string& path, const platform::Frame& frame) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(frame.width * 3);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      uint32_t p = frame.pixels[y * frame.width + x];
      row[x * 3] = (p >> 16) & 0xFF;
      row[x * 3 + 1] = (p >> 8) & 0xFF;
      row[x * 3 + 2] = p & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

std::string ScreenText() {
  const platform::Machine& m = platform::TheMachine();
  std::string text;
  char mode[16];
  std::snprintf(mode, sizeof mode, "mode %02Xh\n", m.videoMode);
  text += mode;
  if (m.videoMode != platform::kModeGraphics) {
    for (int r = 0; r < platform::kTextRows; ++r) {
      for (int c = 0; c < platform::kTextColumns; ++c) {
        // A NUL cell shows blank, as the screen shows it.
        uint32_t cp = platform::Cp437ToUnicode(m.textMemory[(r * platform::kTextColumns + c) * 2]);
        platform::AppendUtf8(text, cp == 0 ? ' ' : cp);
      }
      text.push_back('\n');
    }
  }
  return text;
}

bool WriteShot(const std::string& folder, const std::string& name, uint64_t ms) {
  const platform::Machine& m = platform::TheMachine();
  std::string base = folder + "/" + name;
  platform::Frame frame;
  platform::RenderFrame(frame, ms);
  bool ok = WritePng(base + ".png", frame);

  std::string text = ScreenText();
  if (std::FILE* f = std::fopen((base + ".txt").c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  } else {
    ok = false;
  }
  if (std::FILE* f = std::fopen((base + ".bin").c_str(), "wb")) {
    if (m.videoMode == platform::kModeGraphics) {
      std::fwrite(m.graphicsMemory, 1, platform::kGraphicsBytes, f);
      std::fwrite(m.dac, 1, 768, f);
    } else {
      std::fwrite(m.textMemory, 1, platform::kTextBytes, f);
    }
    std::fclose(f);
  } else {
    ok = false;
  }
  return ok;
}

}  // namespace host
