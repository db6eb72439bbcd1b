#include "tools/common/indexed_png.h"

#include <png.h>

namespace tools {
namespace {

// The simplified API's image, freed on every way out.
struct PngImage {
  png_image image{};
  PngImage() { image.version = PNG_IMAGE_VERSION; }
  ~PngImage() { png_image_free(&image); }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  std::string Message() const { return image.message[0] ? image.message : "unknown error"; }
};

}  // namespace

bool ReadIndexedPng(const std::string& path, IndexedImage* image, std::string* error) {
  PngImage png;
  if (!png_image_begin_read_from_file(&png.image, path.c_str())) {
    *error = path + ": not a readable PNG (" + png.Message() + ")";
    return false;
  }
  if (!(png.image.format & PNG_FORMAT_FLAG_COLORMAP)) {
    *error = path + ": must be an indexed (palette) PNG";
    return false;
  }
  // A palette file read colour-mapped keeps its indices and its palette as they are stored:
  // libpng only converts the entries' colours when the file says they are not sRGB, and with
  // alpha in the format it composes none of them onto a background.
  png.image.format = PNG_FORMAT_RGBA_COLORMAP;
  const png_uint_32 entries = png.image.colormap_entries;
  std::vector<uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(png.image));
  image->width = static_cast<int>(png.image.width);
  image->height = static_cast<int>(png.image.height);
  image->pixels.assign(PNG_IMAGE_SIZE(png.image), 0);
  if (!png_image_finish_read(&png.image, nullptr, image->pixels.data(), 0, colormap.data())) {
    *error = path + ": not a readable PNG (" + png.Message() + ")";
    return false;
  }
  image->palette.clear();
  for (png_uint_32 i = 0; i < entries; ++i)
    image->palette.insert(image->palette.end(), &colormap[i * 4], &colormap[i * 4 + 3]);
  return true;
}

bool WriteIndexedPng(const std::string& path, int width, int height,
                     const std::vector<uint8_t>& pixels, const tools::Palette& palette,
                     std::string* error) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) {
    *error = path + ": the picture's size does not match its pixels";
    return false;
  }
  uint8_t colormap[256 * 3];
  for (int i = 0; i < 256 * 3; ++i) colormap[i] = tools::ToEightBit(palette[i]);
  PngImage png;
  png.image.width = static_cast<png_uint_32>(width);
  png.image.height = static_cast<png_uint_32>(height);
  png.image.format = PNG_FORMAT_RGB_COLORMAP;
  png.image.colormap_entries = 256;
  if (!png_image_write_to_file(&png.image, path.c_str(), 0, pixels.data(), 0, colormap)) {
    *error = path + ": cannot write (" + png.Message() + ")";
    return false;
  }
  return true;
}

}  // namespace tools
