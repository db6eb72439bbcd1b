#include "platform/host/shot.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace host {

bool WritePng(const std::string& path, const platform::Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height)
    return false;
  std::vector<uint8_t> rgb(frame.pixels.size() * 3);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    uint32_t p = frame.pixels[i];
    rgb[i * 3] = (p >> 16) & 0xFF;
    rgb[i * 3 + 1] = (p >> 8) & 0xFF;
    rgb[i * 3 + 2] = p & 0xFF;
  }
  // libpng's simplified API: no setjmp of our own.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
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
