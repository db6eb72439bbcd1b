// Compares what the window showed with what the headless host rendered.
//   shotcmp shot A.png B.png [TEXT.bin]    two shots at the VGA's resolution: equal, except
//                                          that in text mode the cursor's cell and cells that
//                                          blink may be in another phase
//   shotcmp window CAPTURE.png REF.png [TEXT.bin]
//                                          a capture of the window: a centred 4:3 picture
//                                          that shows REF sharp-scaled to that size, black
//                                          bars beside it where the window is not 4:3
// Prints what differs, exits 0 when it matches and 1 when it does not.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/sdl/viewport.h"
#include "platform/render.h"

namespace {

bool ReadPng(const char* path, platform::Frame& frame) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    std::fprintf(stderr, "shotcmp: cannot read %s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;  // 0xAARRGGBB in a little-endian word
  frame.width = static_cast<int>(image.width);
  frame.height = static_cast<int>(image.height);
  frame.pixels.assign(static_cast<size_t>(frame.width) * frame.height, 0);
  if (!png_image_finish_read(&image, nullptr, frame.pixels.data(), 0, nullptr)) {
    std::fprintf(stderr, "shotcmp: cannot decode %s: %s\n", path, image.message);
    return false;
  }
  for (uint32_t& p : frame.pixels) p |= 0xFF000000;
  return true;
}

// Which text cells may differ by phase alone: those whose attribute blinks (from the 4,000
// bytes of text memory). The cursor's cell is allowed on top, once.
std::vector<bool> BlinkingCells(const char* binPath) {
  std::vector<bool> blinking(80 * 25, false);
  if (!binPath) return blinking;
  std::FILE* f = std::fopen(binPath, "rb");
  if (!f) return blinking;
  uint8_t text[4000];
  size_t n = std::fread(text, 1, sizeof text, f);
  std::fclose(f);
  if (n == sizeof text)
    for (int i = 0; i < 80 * 25; ++i) blinking[i] = text[i * 2 + 1] & 0x80;
  return blinking;
}

int ChannelDifference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    int d = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    if (d > worst) worst = d;
  }
  return worst;
}

// The cell grid of a frame: 80x25 cells of 9x16 in text mode, 40x25 blocks of 8x8 in 320x200.
struct Grid {
  int columns, rows, cellW, cellH;
};
Grid GridOf(const platform::Frame& f) {
  return f.width == 720 ? Grid{80, 25, 9, 16} : Grid{40, 25, 8, 8};
}

int CompareShots(const platform::Frame& a, const platform::Frame& b, const char* bin) {
  if (a.width != b.width || a.height != b.height) {
    std::printf("sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
    return 1;
  }
  Grid g = GridOf(a);
  std::vector<bool> blinking = g.columns == 80 ? BlinkingCells(bin) : std::vector<bool>(1000);
  int differing = 0, excused = 0, cursorCells = 0;
  for (int row = 0; row < g.rows; ++row)
    for (int col = 0; col < g.columns; ++col) {
      bool differs = false, onlyCursorLines = true;
      for (int y = 0; y < g.cellH; ++y)
        for (int x = 0; x < g.cellW; ++x) {
          size_t i = static_cast<size_t>(row * g.cellH + y) * a.width + col * g.cellW + x;
          if (a.pixels[i] == b.pixels[i]) continue;
          differs = true;
          if (y != 13 && y != 14) onlyCursorLines = false;
        }
      if (!differs) continue;
      if (g.columns == 80 && blinking[row * 80 + col]) {
        ++excused;
      } else if (g.columns == 80 && onlyCursorLines && cursorCells == 0) {
        ++cursorCells;  // the cursor, in another phase
      } else {
        if (differing < 10) std::printf("cell %d,%d differs\n", col + 1, row + 1);
        ++differing;
      }
    }
  std::printf("%d cells differ (%d blinking, %d cursor allowed)\n", differing, excused,
              cursorCells);
  return differing == 0 ? 0 : 1;
}

int CompareWindow(const platform::Frame& capture, const platform::Frame& ref, const char* bin) {
  host::sdl::Rect view = host::sdl::FitPicture(capture.width, capture.height, false);
  std::printf("capture %dx%d, picture %dx%d at %d,%d\n", capture.width, capture.height, view.w,
              view.h, view.x, view.y);
  // The bars are black.
  int litBars = 0;
  for (int y = 0; y < capture.height; ++y)
    for (int x = 0; x < capture.width; ++x) {
      bool inside = x >= view.x && y >= view.y && x < view.x + view.w && y < view.y + view.h;
      if (!inside && ChannelDifference(capture.pixels[static_cast<size_t>(y) * capture.width + x],
                                       0xFF000000) > 8)
        ++litBars;
    }
  // The picture: REF sharp-scaled to its size, compared cell by cell on the average
  // difference, as the GPU's filtering may round differently from ours.
  platform::Frame expected;
  host::sdl::SharpScale(ref, view.w, view.h, expected);
  Grid g = GridOf(ref);
  std::vector<bool> blinking = g.columns == 80 ? BlinkingCells(bin) : std::vector<bool>(1000);
  int differing = 0, excused = 0, lit = 0;
  bool cursorSeen = false;
  for (int row = 0; row < g.rows; ++row)
    for (int col = 0; col < g.columns; ++col) {
      int x0 = col * view.w / g.columns, x1 = (col + 1) * view.w / g.columns;
      int y0 = row * view.h / g.rows, y1 = (row + 1) * view.h / g.rows;
      long total = 0, count = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          uint32_t got =
              capture.pixels[static_cast<size_t>(view.y + y) * capture.width + view.x + x];
          total += ChannelDifference(got, expected.pixels[static_cast<size_t>(y) * view.w + x]);
          lit += ChannelDifference(got, 0xFF000000) > 8;
          ++count;
        }
      if (count == 0 || total / count <= 6) continue;
      // The window was captured later than the shot: blinking cells and the cursor's cell
      // may be in another phase.
      if (g.columns == 80 && (blinking[row * 80 + col] || !cursorSeen)) {
        if (!blinking[row * 80 + col]) cursorSeen = true;
        ++excused;
        continue;
      }
      if (differing < 10)
        std::printf("cell %d,%d differs by %ld on average\n", col + 1, row + 1, total / count);
      ++differing;
    }
  long area = static_cast<long>(view.w) * view.h;
  std::printf("%d bar pixels lit, %d cells differ (%d by phase), %ld%% of the picture lit\n",
              litBars, differing, excused, lit * 100 / (area ? area : 1));
  return litBars == 0 && differing == 0 && lit * 100 > area ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (std::strcmp(argv[1], "shot") != 0 && std::strcmp(argv[1], "window") != 0)) {
    std::fprintf(stderr, "usage: shotcmp shot|window A.png B.png [TEXT.bin]\n");
    return 2;
  }
  platform::Frame a, b;
  if (!ReadPng(argv[2], a) || !ReadPng(argv[3], b)) return 2;
  const char* bin = argc > 4 ? argv[4] : nullptr;
  return std::strcmp(argv[1], "shot") == 0 ? CompareShots(a, b, bin) : CompareWindow(a, b, bin);
}
