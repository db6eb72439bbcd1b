// The picture sources' PNG: register numbers and palette come back exactly as they are stored,
// whatever wrote the file, and anything but a palette image is refused with a reason.
#include "tools/common/indexed_png.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tools {
namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("indexed_png_test_" + std::to_string(getpid()) + "_" + name))
      .string();
}

// A palette PNG as another program may write it: `entries` colours (RGBA, so some may be
// partly transparent), which libpng stores at the smallest bit depth that holds them.
void WriteColourMapped(const std::string& path, int width, int height,
                       const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(rgba.size() / 4);
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, rgba.data()))
      << image.message;
}

// The bit depth the file's header gives (byte 24: after the signature, IHDR's length, type,
// width and height).
int BitDepthOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> head(26);
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  return static_cast<uint8_t>(head[24]);
}

TEST(IndexedPng, WrittenPictureReadsBackRegisterForRegister) {
  const int width = 32, height = 9;  // every register number, and a few twice
  std::vector<uint8_t> pixels(width * height);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
  Palette palette;
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>((i * 5) % 64);
  const std::string path = TempPath("roundtrip.png");
  std::string error;
  ASSERT_TRUE(WriteIndexedPng(path, width, height, pixels, palette, &error)) << error;
  EXPECT_EQ(BitDepthOf(path), 8);
  IndexedImage image;
  ASSERT_TRUE(ReadIndexedPng(path, &image, &error)) << error;
  EXPECT_EQ(image.width, width);
  EXPECT_EQ(image.height, height);
  EXPECT_EQ(image.pixels, pixels);
  ASSERT_EQ(image.palette.size(), 768u);
  for (int i = 0; i < 768; ++i) EXPECT_EQ(image.palette[i], ToEightBit(palette[i])) << i;
  std::filesystem::remove(path);
}

TEST(IndexedPng, OtherPaletteFilesKeepTheirNumbersAndColours) {
  const struct {
    const char* what;
    int entries;
    int depth;      // what libpng stores them at
    uint8_t alpha;  // of entry 1
  } kCases[] = {
      {"sixteen colours at four bits", 16, 4, 255},
      {"four colours at two bits", 4, 2, 255},
      {"a partly transparent entry", 200, 8, 64},
  };
  for (const auto& c : kCases) {
    const int width = 13, height = 5;
    std::vector<uint8_t> pixels(width * height);
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = static_cast<uint8_t>((i * 3) % c.entries);
    std::vector<uint8_t> rgba;
    for (int e = 0; e < c.entries; ++e) {
      rgba.insert(rgba.end(), {static_cast<uint8_t>(e * 37), static_cast<uint8_t>(255 - e),
                               static_cast<uint8_t>(e * 11 + 3), e == 1 ? c.alpha : uint8_t{255}});
    }
    const std::string path = TempPath("other.png");
    WriteColourMapped(path, width, height, pixels, rgba);
    EXPECT_EQ(BitDepthOf(path), c.depth) << c.what;
    IndexedImage image;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(path, &image, &error)) << c.what << ": " << error;
    EXPECT_EQ(image.pixels, pixels) << c.what;
    ASSERT_EQ(image.palette.size(), static_cast<size_t>(c.entries) * 3) << c.what;
    for (int e = 0; e < c.entries; ++e) {
      for (int k = 0; k < 3; ++k)
        EXPECT_EQ(image.palette[e * 3 + k], rgba[e * 4 + k]) << c.what << ", entry " << e;
    }
    std::filesystem::remove(path);
  }
}

TEST(IndexedPng, RefusesWhatIsNotAPalettePicture) {
  const std::string rgb = TempPath("rgb.png"), text = TempPath("text.png");
  {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGB;
    const uint8_t pixels[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    ASSERT_TRUE(png_image_write_to_file(&image, rgb.c_str(), 0, pixels, 0, nullptr));
    std::ofstream(text) << "not a picture\n";
  }
  const struct {
    std::string path;
    const char* reason;
  } kCases[] = {
      {rgb, "must be an indexed (palette) PNG"},
      {text, "not a readable PNG"},
      {TempPath("missing.png"), "not a readable PNG"},
  };
  for (const auto& c : kCases) {
    IndexedImage image;
    std::string error;
    EXPECT_FALSE(ReadIndexedPng(c.path, &image, &error)) << c.path;
    EXPECT_NE(error.find(c.path + ": " + c.reason), std::string::npos) << error;
  }
  std::filesystem::remove(rgb);
  std::filesystem::remove(text);
}

TEST(IndexedPng, WriteRefusesPixelsThatDoNotFillThePicture) {
  Palette palette{};
  std::string error;
  const std::string path = TempPath("short.png");
  EXPECT_FALSE(WriteIndexedPng(path, 4, 4, std::vector<uint8_t>(15), palette, &error));
  EXPECT_NE(error.find("does not match"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace tools
