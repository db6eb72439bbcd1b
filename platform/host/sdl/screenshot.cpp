#include "platform/host/sdl/screenshot.h"

#include <cstdio>
#include <filesystem>

#include "platform/host/sdl/viewport.h"
#include "platform/host/shot.h"
#include "platform/render.h"

namespace host::sdl {
namespace {

// 960x720: three times 320x240, big enough that the sharp scaling shows as it does in a
// window on a desktop.
constexpr int kWideWidth = 960;
constexpr int kWideHeight = 720;

std::string NumberedName(int n, const char* suffix) {
  char name[40];
  std::snprintf(name, sizeof name, "zephyr-%03d%s.png", n, suffix);
  return name;
}

}  // namespace

bool WriteScreenshots(uint64_t ms, std::string& written) {
  std::error_code ec;
  int n = 1;
  while (n < 100000 && (std::filesystem::exists(NumberedName(n, ""), ec) ||
                        std::filesystem::exists(NumberedName(n, "-4x3"), ec)))
    ++n;
  platform::Frame frame, wide;
  platform::RenderFrame(frame, ms);
  SharpScale(frame, kWideWidth, kWideHeight, wide);
  written = NumberedName(n, "");
  return WritePng(written, frame) && WritePng(NumberedName(n, "-4x3"), wide);
}

}  // namespace host::sdl
