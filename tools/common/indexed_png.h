// Reading and writing 8-bit indexed PNG, the form of the picture sources: one byte per pixel
// holding the colour-register number, and a PNG palette that is the program's palette at
// eight bits so that any viewer or paint program shows the picture as the magazine does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/palette_source.h"

namespace tools {

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;   // row by row, width * height register numbers
  std::vector<uint8_t> palette;  // the PNG's palette, three eight-bit values per entry
};

// Refuses anything but a palette image; its register numbers come back as they are stored,
// one byte each whatever the file's bit depth. Returns false with a message.
bool ReadIndexedPng(const std::string& path, IndexedImage* image, std::string* error);

// Writes pixels with the given six-bit palette, shown at eight bits.
bool WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& pixels, const tools::Palette& palette,
                     std::string* error);

}  // namespace tools
