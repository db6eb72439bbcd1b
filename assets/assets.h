// Everything the executable carries, made at build time from the editable sources in the
// asset folders (see assets/README.md).
#pragma once
#include <cstdint>

namespace assets {

// Crunched text screens (tools/crunch from assets/screens/*.ans).
extern const uint8_t kSetupScreen[];
extern const uint16_t kSetupScreenLength;
extern const uint8_t kAdvertScreen[];
extern const uint16_t kAdvertScreenLength;
extern const uint8_t kUnpackScreen[];
extern const uint16_t kUnpackScreenLength;

// Pictures (indexed PNG in assets/pictures, raw 320x200 colour-register numbers).
extern const uint8_t kMenuPicture[64000];
extern const uint8_t kArticlePicture[64000];
// The menu arrow: 32 columns by 21 rows.
extern const uint8_t kMenuArrow[672];
// The built-in palette: 256 registers, 6-bit R, G, B.
extern const uint8_t kBuiltInPalette[768];
// The 6x6 font: 256 glyphs of 6 row bytes, bit 7 the leftmost column.
extern const uint8_t kGlyphTable[1536];

}  // namespace assets
