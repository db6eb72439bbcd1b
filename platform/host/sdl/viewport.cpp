#include "platform/host/sdl/viewport.h"

#include <algorithm>

namespace host::sdl {
namespace {

constexpr int kScanLines = 400;

// Red and blue side by side in one word, green alone: the same sums as channel by channel,
// (a * (256 - w) + b * w + 128) >> 8, as no channel's sum reaches the next.
uint32_t Blend(uint32_t a, uint32_t b, int w) {
  uint32_t v = static_cast<uint32_t>(256 - w), u = static_cast<uint32_t>(w);
  uint32_t rb = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * u + 0x800080) >> 8) & 0xFF00FF;
  uint32_t g = (((a & 0xFF00) * v + (b & 0xFF00) * u + 0x8000) >> 8) & 0xFF00;
  return 0xFF000000 | rb | g;
}

}  // namespace

Rect FitPicture(int outWidth, int outHeight, bool wholeLines) {
  outWidth = std::max(outWidth, 1);
  outHeight = std::max(outHeight, 1);
  // The tallest 4:3 picture that fits (a width of 533 holds 400 lines: 533.3 rounds down).
  int h = std::min<int64_t>(outHeight, (static_cast<int64_t>(outWidth) * 3 + 2) / 4);
  if (wholeLines && h >= kScanLines) h = h / kScanLines * kScanLines;
  h = std::max(h, 1);
  int w = std::min<int64_t>(outWidth, (static_cast<int64_t>(h) * 4 + 1) / 3);
  return {(outWidth - w) / 2, (outHeight - h) / 2, w, h};
}

int FittingScale(int scale, int usableWidth, int usableHeight) {
  if (usableWidth <= 0 || usableHeight <= 0) return scale;
  while (scale > 1 && (scale * 400 > usableHeight || (scale * 1600 + 2) / 3 > usableWidth)) --scale;
  return scale;
}

int PrescaleFactor(int source, int target) {
  source = std::max(source, 1);
  return std::max(1, (target + source - 1) / source);
}

bool WindowToDriver(const Rect& picture, int px, int py, int& x, int& y) {
  bool inside = px >= picture.x && py >= picture.y && px < picture.x + picture.w &&
                py < picture.y + picture.h;
  int64_t column = (static_cast<int64_t>(px) - picture.x) * 320 / std::max(picture.w, 1);
  int64_t row = (static_cast<int64_t>(py) - picture.y) * 200 / std::max(picture.h, 1);
  if (px < picture.x) column = 0;
  if (py < picture.y) row = 0;
  x = static_cast<int>(std::clamp<int64_t>(column, 0, 319)) * 2;
  y = static_cast<int>(std::clamp<int64_t>(row, 0, 199));
  return inside;
}

void MapAxis(int source, int target, std::vector<AxisTap>& taps) {
  taps.resize(std::max(target, 0));
  int k = PrescaleFactor(source, target);
  int64_t prescaled = static_cast<int64_t>(source) * k;
  for (int o = 0; o < target; ++o) {
    // Centre of output pixel o in the prescaled image, in 1/256 of a pixel, less half a
    // pixel: the sample point of linear filtering.
    int64_t p = ((2 * o + 1) * prescaled * 256) / (2 * target) - 128;
    p = std::clamp<int64_t>(p, 0, (prescaled - 1) * 256);
    int64_t i0 = p / 256;
    int64_t i1 = std::min<int64_t>(i0 + 1, prescaled - 1);
    int first = static_cast<int>(i0 / k), second = static_cast<int>(i1 / k);
    taps[o] = {first, second, first == second ? 0 : static_cast<int>(p % 256)};
  }
}

void OutputSpan(const std::vector<AxisTap>& taps, int from, int to, int& first, int& last) {
  first = 0;
  last = 0;
  int n = static_cast<int>(taps.size());
  while (first < n && taps[first].second < from) ++first;
  last = first;
  while (last < n && taps[last].first < to) ++last;
}

void ScaleRegion(const platform::Frame& in, const std::vector<AxisTap>& columns,
                 const std::vector<AxisTap>& rows, int x0, int x1, int y0, int y1, uint32_t* out,
                 int pitch) {
  auto rowAt = [&](int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(out) +
                                       static_cast<size_t>(y) * pitch);
  };
  for (int y = y0; y < y1; ++y) {
    const AxisTap& r = rows[y];
    uint32_t* dst = rowAt(y);
    // Most output rows repeat the one above them (the same source rows, the same weight).
    if (y > y0 && r.first == rows[y - 1].first && r.second == rows[y - 1].second &&
        r.weight == rows[y - 1].weight) {
      std::copy(rowAt(y - 1) + x0, rowAt(y - 1) + x1, dst + x0);
      continue;
    }
    const uint32_t* r0 = &in.pixels[static_cast<size_t>(r.first) * in.width];
    const uint32_t* r1 = &in.pixels[static_cast<size_t>(r.second) * in.width];
    // Most rows and columns lie inside one source pixel: no blending there.
    for (int x = x0; x < x1; ++x) {
      const AxisTap& c = columns[x];
      uint32_t top = c.weight ? Blend(r0[c.first], r0[c.second], c.weight) : r0[c.first];
      if (r.weight == 0) {
        dst[x] = top;
        continue;
      }
      uint32_t bottom = c.weight ? Blend(r1[c.first], r1[c.second], c.weight) : r1[c.first];
      dst[x] = Blend(top, bottom, r.weight);
    }
  }
}

void SharpScale(const platform::Frame& in, int width, int height, platform::Frame& out) {
  std::vector<AxisTap> columns, rows;
  MapAxis(in.width, width, columns);
  MapAxis(in.height, height, rows);
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<size_t>(width) * height);
  ScaleRegion(in, columns, rows, 0, width, 0, height, out.pixels.data(), width * 4);
}

}  // namespace host::sdl
