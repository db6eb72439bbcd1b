/*
 * Dumps the emulated screen to three files that share a base name. WriteShot renders a frame for
 * WritePng, then sends the string from ScreenText and the raw video memory through WriteFile. The
 * machine's video mode decides what the text and raw files hold. A failure turns the result false
 * but doesn't stop the remaining files.
 */
#include "platform/host/shot.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

#include "platform/cp437.h"
#include "platform/machine.h"

namespace host {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// The parts one after the other as the file's whole content; false when any of it failed.
bool WriteFile(const std::string& path, std::initializer_list<std::span<const uint8_t>> parts) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  bool ok = true;
  for (std::span<const uint8_t> part : parts)
    ok = ok && std::fwrite(part.data(), 1, part.size(), f.get()) == part.size();
  // Buffered bytes may reach the disk only at fclose, so its result counts too. release() gives up
  // ownership first, or FileCloser would close the handle a second time.
  return std::fclose(f.release()) == 0 && ok;
}

}  // namespace

bool WritePng(const std::string& path, const platform::Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0 ||
      frame.pixels.size() != static_cast<size_t>(frame.width) * frame.height)
    return false;
  std::vector<uint8_t> rgb(frame.pixels.size() * 3);
  for (size_t i = 0; i < frame.pixels.size(); ++i) {
    // The top byte is dropped: 0xFFAA5500 becomes the bytes AA 55 00.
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
  // A row stride of 0 means rows packed without padding, as `rgb` is.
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
      // Each cell takes two bytes and only the first, the character, is read here.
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

  const std::string text = ScreenText();
  // The call stands left of `&& ok`, so a failed PNG doesn't short-circuit it away.
  ok = WriteFile(base + ".txt", {{reinterpret_cast<const uint8_t*>(text.data()), text.size()}}) &&
       ok;
  if (m.videoMode == platform::kModeGraphics)
    ok = WriteFile(base + ".bin", {{m.graphicsMemory, platform::kGraphicsBytes}, m.dac}) && ok;
  else
    ok = WriteFile(base + ".bin", {{m.textMemory, platform::kTextBytes}}) && ok;
  return ok;
}

}  // namespace host
