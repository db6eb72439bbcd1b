// The built-in palette against the colours the program relies on, and the shape of its
// ramps; picture.pal against what the article pages need of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "assets/assets.h"

namespace {

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

Rgb Register(const uint8_t* palette, int reg) {
  return {palette[reg * 3], palette[reg * 3 + 1], palette[reg * 3 + 2]};
}

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << "(" << c.r << "," << c.g << "," << c.b << ")";
}

struct Fixed {
  int reg;
  Rgb colour;
};

// Colours other code depends on: the text colours, the font's three registers, the greets'
// blue ramp, the arrow's greys, the black block and white.
const Fixed kFixed[] = {
    {0, {0, 0, 0}},       {1, {0, 0, 42}},      {2, {0, 42, 0}},      {3, {0, 42, 42}},
    {4, {42, 0, 0}},      {5, {42, 0, 42}},     {6, {42, 21, 0}},     {7, {42, 42, 42}},
    {8, {21, 21, 21}},    {9, {21, 21, 63}},    {10, {21, 63, 21}},   {11, {21, 63, 63}},
    {12, {63, 21, 21}},   {13, {63, 21, 63}},   {14, {63, 63, 21}},   {15, {63, 63, 63}},
    {0x13, {48, 48, 48}}, {0x16, {38, 38, 38}}, {0x19, {28, 28, 28}}, {35, {53, 0, 0}},
    {36, {50, 0, 0}},     {37, {47, 0, 0}},     {136, {54, 54, 63}},  {137, {46, 47, 63}},
    {138, {39, 39, 63}},  {139, {31, 32, 63}},  {140, {23, 24, 63}},  {141, {16, 16, 63}},
    {142, {8, 9, 63}},    {143, {0, 1, 63}},    {224, {0, 0, 0}},     {225, {0, 0, 0}},
    {226, {0, 0, 0}},     {227, {0, 0, 0}},     {228, {0, 0, 0}},     {229, {0, 0, 0}},
    {230, {0, 0, 0}},     {231, {0, 0, 0}},     {255, {63, 63, 63}},
};

TEST(BuiltInPalette, HoldsTheFixedColours) {
  for (const Fixed& f : kFixed) {
    EXPECT_EQ(Register(assets::kBuiltInPalette, f.reg), f.colour) << "register " << f.reg;
  }
}

TEST(BuiltInPalette, EveryValueFitsSixBits) {
  for (int i = 0; i < 768; ++i) EXPECT_LE(assets::kBuiltInPalette[i], 63) << "byte " << i;
}

// A ramp from its first register to its last, with the colours it must pass through (in
// order, at registers of the palette's choosing).
struct RampCase {
  const char* name;
  int first, last;
  std::vector<Rgb> stops;  // first colour, any "through" colours, last colour
};

const RampCase kRamps[] = {
    {"greys", 16, 31, {{59, 59, 59}, {48, 48, 48}, {38, 38, 38}, {28, 28, 28}, {8, 8, 8}}},
    {"reds", 32, 47, {{63, 0, 0}, {53, 0, 0}, {50, 0, 0}, {47, 0, 0}, {16, 0, 0}}},
    {"pale red", 48, 55, {{63, 54, 54}, {63, 0, 0}}},
    {"orange", 56, 63, {{63, 42, 23}, {63, 30, 0}, {39, 19, 0}}},
    {"yellow", 64, 79, {{63, 63, 54}, {63, 61, 0}, {16, 16, 0}}},
    {"yellow-green", 80, 87, {{52, 63, 23}, {24, 39, 0}}},
    {"pale green", 88, 95, {{54, 63, 54}, {0, 63, 0}}},
    {"greens", 96, 111, {{0, 63, 0}, {1, 16, 0}}},
    {"cyan", 112, 127, {{54, 63, 63}, {0, 63, 63}, {0, 16, 16}}},
    {"sky blue", 128, 135, {{23, 47, 63}, {0, 23, 39}}},
    {"blues", 144, 159, {{0, 0, 63}, {0, 0, 16}}},
    {"violet", 160, 175, {{60, 54, 63}, {42, 0, 63}, {10, 0, 16}}},
    {"magenta", 176, 191, {{63, 54, 63}, {63, 0, 63}, {16, 0, 16}}},
    {"flesh", 192, 223, {{63, 58, 55}, {10, 8, 3}}},
    {"hues",
     232,
     254,
     {{49, 10, 10},
      {49, 49, 10},
      {10, 49, 12},
      {10, 42, 49},
      {11, 10, 49},
      {49, 10, 43},
      {49, 10, 10}}},
};

// Between two neighbouring stops each channel moves one way only, and its steps differ by at
// most one: the "nearly equal whole-number steps" that keep a ramp free of bands.
void ExpectEvenSteps(const char* name, int from, int to) {
  for (int c = 0; c < 3; ++c) {
    int lowest = 1000, highest = -1000;
    for (int reg = from; reg < to; ++reg) {
      const int step =
          assets::kBuiltInPalette[(reg + 1) * 3 + c] - assets::kBuiltInPalette[reg * 3 + c];
      lowest = std::min(lowest, step);
      highest = std::max(highest, step);
    }
    EXPECT_LE(highest - lowest, 1)
        << name << " registers " << from << "-" << to << " channel " << c;
    EXPECT_TRUE(lowest >= 0 || highest <= 0)
        << name << " registers " << from << "-" << to << " channel " << c << " turns back";
  }
}

TEST(BuiltInPalette, RampsRunEvenlyThroughTheirStops) {
  for (const RampCase& ramp : kRamps) {
    SCOPED_TRACE(ramp.name);
    EXPECT_EQ(Register(assets::kBuiltInPalette, ramp.first), ramp.stops.front());
    EXPECT_EQ(Register(assets::kBuiltInPalette, ramp.last), ramp.stops.back());
    int at = ramp.first;
    for (size_t s = 1; s < ramp.stops.size(); ++s) {
      int next = at + 1;
      while (next <= ramp.last && !(Register(assets::kBuiltInPalette, next) == ramp.stops[s]))
        ++next;
      ASSERT_LE(next, ramp.last) << "never reaches " << ramp.stops[s];
      ExpectEvenSteps(ramp.name, at, next);
      at = next;
    }
    EXPECT_EQ(at, ramp.last);
  }
}

TEST(BuiltInPalette, PlainRampsAreEvenFromEndToEnd) {
  // Where no colour is given between the ends, the whole ramp is one even run; the greys
  // and reds carry pinned registers and must still read as one ramp.
  ExpectEvenSteps("greys", 16, 31);
  ExpectEvenSteps("reds", 32, 47);
  for (const RampCase& ramp : kRamps) {
    if (ramp.stops.size() == 2) ExpectEvenSteps(ramp.name, ramp.first, ramp.last);
  }
}

std::vector<uint8_t> ReadPicturePal() {
  std::vector<uint8_t> bytes;
  if (FILE* file = std::fopen(ZEPHYR_PICTURE_PAL, "rb")) {
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
  }
  return bytes;
}

// Perceived brightness on the 0-63 scale.
double Luma(const Rgb& c) {
  return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

TEST(PicturePal, IsAFullPaletteOfSixBitValues) {
  const std::vector<uint8_t> pal = ReadPicturePal();
  ASSERT_EQ(pal.size(), 768u);
  for (int i = 0; i < 768; ++i) EXPECT_LE(pal[i], 63) << "byte " << i;
  EXPECT_EQ(Register(pal.data(), 0), (Rgb{0, 0, 0})) << "the page field is colour 0";
}

TEST(PicturePal, TextColoursReadWellOnTheBlackField) {
  const std::vector<uint8_t> pal = ReadPicturePal();
  ASSERT_EQ(pal.size(), 768u);
  // The stripes must be bright, and close enough in brightness that a letter does not fall
  // apart into its rows.
  for (int reg : {35, 36, 37}) EXPECT_GE(Luma(Register(pal.data(), reg)), 40) << reg;
  EXPECT_LE(std::abs(Luma(Register(pal.data(), 36)) - Luma(Register(pal.data(), 37))), 12);
  EXPECT_FALSE(Register(pal.data(), 36) == Register(pal.data(), 37)) << "no shimmer";
}

TEST(PicturePal, BackdropNeverUsesTheTextColours) {
  for (int i = 0; i < 64000; ++i) {
    const uint8_t c = assets::kArticlePicture[i];
    ASSERT_TRUE(c < 35 || c > 37) << "pixel " << i % 320 << "," << i / 320;
  }
}

}  // namespace
