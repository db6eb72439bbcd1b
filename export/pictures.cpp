/*
 * Turns a captured screen into two PNG files and a thumbnail, and lays the thumbnails out as one
 * sheet. WriteScreenPictures scales the frame up once and uses that wide picture twice, for the
 * second PNG and as the source for Shrink. It keeps no state between calls, and the workers in
 * WritePictures run it in parallel, each with its own thumbnail.
 */
#include "export/pictures.h"

#include "platform/host/sdl/viewport.h"
#include "platform/host/shot.h"

namespace exporter {
namespace {

constexpr int kSheetGap = 4;
constexpr uint32_t kSheetBackground = 0xFF202020;

// The wide picture shrunk by averaging whole blocks: a thumbnail keeps every line's share.
void Shrink(const platform::Frame& in, int width, int height, platform::Frame& out) {
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * height, 0);
  // Whole blocks only: 1600x1200 to 160x120 gives 10 by 10. The input must be at least as large as
  // the output, or n is 0 and the division fails.
  const int bx = in.width / width, by = in.height / height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t sum[3] = {};
      for (int j = 0; j < by; ++j) {
        const uint32_t* row = &in.pixels[static_cast<size_t>(y * by + j) * in.width + x * bx];
        for (int i = 0; i < bx; ++i) {
          sum[0] += (row[i] >> 16) & 0xFF;
          sum[1] += (row[i] >> 8) & 0xFF;
          sum[2] += row[i] & 0xFF;
        }
      }
      const uint32_t n = static_cast<uint32_t>(bx * by);
      // Adding n / 2 rounds to nearest: 50 white and 50 black pixels sum to 12750, and 12800 / 100
      // gives 128.
      out.pixels[static_cast<size_t>(y) * width + x] = 0xFF000000 | ((sum[0] + n / 2) / n) << 16 |
                                                       ((sum[1] + n / 2) / n) << 8 |
                                                       (sum[2] + n / 2) / n;
    }
  }
}

}  // namespace

std::string ScreenPicture(const Screen& screen) {
  return "screens/" + screen.id + ".png";
}

std::string WideScreenPicture(const Screen& screen) {
  return "screens/" + screen.id + "-4x3.png";
}

bool WriteScreenPictures(const Screen& screen, const std::string& folder,
                         platform::Frame& thumbnail) {
  // Exactly what the window shows at 1600x1200: three pixel rows to a text line, six to a
  // line of the 320x200 mode, the columns through its sharp-bilinear filter.
  platform::Frame wide;
  host::sdl::SharpScale(screen.frame, kWideWidth, kWideHeight, wide);
  bool ok = host::WritePng(folder + "/" + ScreenPicture(screen), screen.frame);
  // The call stands before ok, so the second picture is tried even when the first failed.
  ok = host::WritePng(folder + "/" + WideScreenPicture(screen), wide) && ok;
  Shrink(wide, kThumbWidth, kThumbHeight, thumbnail);
  return ok;
}

void ThumbnailPlace(int index, int& x, int& y) {
  // Index 9 is column 1 of row 1: x = 4 + 164 = 168, y = 4 + 124 = 128.
  x = kSheetGap + (index % kSheetColumns) * (kThumbWidth + kSheetGap);
  y = kSheetGap + (index / kSheetColumns) * (kThumbHeight + kSheetGap);
}

int ContactSheetWidth() {
  return kSheetGap + kSheetColumns * (kThumbWidth + kSheetGap);
}

int ContactSheetHeight(size_t count) {
  // Rounds up: 9 screens need (9 + 7) / 8 = 2 rows, 252 pixels high. No screens still give one
  // row.
  const int rows = static_cast<int>((count + kSheetColumns - 1) / kSheetColumns);
  return kSheetGap + std::max(rows, 1) * (kThumbHeight + kSheetGap);
}

void MakeContactSheet(const std::vector<platform::Frame>& thumbnails, platform::Frame& sheet) {
  const int count = static_cast<int>(thumbnails.size());
  sheet.width = ContactSheetWidth();
  sheet.height = ContactSheetHeight(thumbnails.size());
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, kSheetBackground);
  for (int i = 0; i < count; ++i) {
    const platform::Frame& t = thumbnails[i];
    int x0 = 0, y0 = 0;
    ThumbnailPlace(i, x0, y0);
    // A larger thumbnail is cropped to its place; a smaller one leaves background around it.
    for (int y = 0; y < t.height && y < kThumbHeight; ++y)
      for (int x = 0; x < t.width && x < kThumbWidth; ++x)
        sheet.pixels[static_cast<size_t>(y0 + y) * sheet.width + x0 + x] =
            t.pixels[static_cast<size_t>(y) * t.width + x];
  }
}

}  // namespace exporter
