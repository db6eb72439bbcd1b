#include "tools/common/indexed_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace tools {
namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool ReadIndexedPng(const std::string& path, IndexedImage* image, std::string* error) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    *error = path + ": cannot open";
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    *error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = path + ": not a readable PNG";
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  const int colourType = png_get_color_type(png, info);
  const int depth = png_get_bit_depth(png, info);
  if (colourType != PNG_COLOR_TYPE_PALETTE || depth != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    *error = path + ": must be an 8-bit indexed (palette) PNG";
    return false;
  }
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  image->width = static_cast<int>(png_get_image_width(png, info));
  image->height = static_cast<int>(png_get_image_height(png, info));
  image->pixels.assign(static_cast<size_t>(image->width) * image->height, 0);
  std::vector<png_bytep> rows(image->height);
  for (int y = 0; y < image->height; ++y) rows[y] = &image->pixels[size_t(y) * image->width];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_colorp entries = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &entries, &count);
  image->palette.clear();
  for (int i = 0; i < count; ++i) {
    image->palette.push_back(entries[i].red);
    image->palette.push_back(entries[i].green);
    image->palette.push_back(entries[i].blue);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& pixels, const tools::Palette& palette,
                     std::string* error) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    *error = path + ": cannot write";
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = path + ": failed writing";
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color entries[256];
  for (int i = 0; i < 256; ++i) {
    entries[i].red = tools::ToEightBit(palette[i * 3]);
    entries[i].green = tools::ToEightBit(palette[i * 3 + 1]);
    entries[i].blue = tools::ToEightBit(palette[i * 3 + 2]);
  }
  png_set_PLTE(png, info, entries, 256);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, const_cast<png_bytep>(&pixels[size_t(y) * width]));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace tools
