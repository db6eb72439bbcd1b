// The painter's surfaces: a picture of colour-register numbers, a shape mask, and a ramp of
// the palette to shade along.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace paintart {

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  uint8_t Get(int x, int y) const { return Inside(x, y) ? pixels[size_t(y) * width + x] : 0; }
  void Set(int x, int y, uint8_t colour) {
    if (Inside(x, y)) pixels[size_t(y) * width + x] = colour;
  }
  void FillRect(int x0, int y0, int x1, int y1, uint8_t colour) {  // both corners included
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) Set(x, y, colour);
  }
};

// Which pixels a shape covers, on the canvas's grid.
struct Mask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> on;

  Mask(int w, int h) : width(w), height(h), on(size_t(w) * h, 0) {}
  bool Get(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && on[size_t(y) * width + x];
  }
  void Set(int x, int y, bool value = true) {
    if (x >= 0 && y >= 0 && x < width && y < height) on[size_t(y) * width + x] = value;
  }
  void Add(const Mask& other) {
    for (size_t i = 0; i < on.size(); ++i) on[i] |= other.on[i];
  }
  void Remove(const Mask& other) {
    for (size_t i = 0; i < on.size(); ++i) on[i] &= !other.on[i];
  }
};

// A run of palette registers from light (first) to dark (last); tone 0 is the first.
struct Ramp {
  int first = 0;
  int last = 0;
  uint8_t At(double tone) const {
    if (tone < 0) tone = 0;
    if (tone > 1) tone = 1;
    return static_cast<uint8_t>(first + static_cast<int>(tone * (last - first) + 0.5));
  }
};

// A tone (0 light .. 1 dark) for each pixel of a shape, before the bevel's light is added.
using ToneField = std::function<double(int x, int y)>;

}  // namespace paintart
