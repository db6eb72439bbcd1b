// Paints the first versions of the picture sources: the menu and article pictures and the
// menu arrow, as indexed PNG in the palettes they are shown with. Run by hand; its PNGs are
// committed and are what the build converts, so an artist may go on from them in any paint
// program. With a glyph sheet it also writes a preview of an article page with text on it.
//
//   paintart PALETTE_DIR OUTPUT_DIR [GLYPH_SHEET PREVIEW.png]
#include <cstdio>
#include <string>

#include "tools/mkpalette/palette_source.h"
#include "tools/paintart/arrow.h"
#include "tools/paintart/article_picture.h"
#include "tools/paintart/menu_picture.h"
#include "tools/paintart/preview.h"
#include "tools/png2raw/indexed_png.h"

namespace {

int Refuse(const std::string& message) {
  std::fprintf(stderr, "paintart: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    return Refuse("usage: paintart PALETTE_DIR OUTPUT_DIR [GLYPH_SHEET PREVIEW.png]");
  }
  const std::string palettes = argv[1];
  const std::string out = argv[2];
  std::string error;
  mkpalette::Palette builtIn, article;
  if (!mkpalette::ReadPaletteSource(palettes + "/builtin.txt", &builtIn, &error) ||
      !mkpalette::ReadPaletteSource(palettes + "/picture.txt", &article, &error)) {
    return Refuse(error);
  }
  const paintart::Canvas menu = paintart::PaintMenuPicture();
  const paintart::Canvas page = paintart::PaintArticlePicture();
  const paintart::Canvas arrow = paintart::PaintArrow();
  if (!png2raw::WriteIndexedPng(out + "/menu.png", menu.width, menu.height, menu.pixels, builtIn,
                                &error) ||
      !png2raw::WriteIndexedPng(out + "/article.png", page.width, page.height, page.pixels, article,
                                &error) ||
      !png2raw::WriteIndexedPng(out + "/arrow.png", arrow.width, arrow.height, arrow.pixels,
                                builtIn, &error)) {
    return Refuse(error);
  }
  if (argc == 5) {
    paintart::Canvas shown = page;
    if (!paintart::WritePagePreview(argv[3], &shown, &error) ||
        !png2raw::WriteIndexedPng(argv[4], shown.width, shown.height, shown.pixels, article,
                                  &error)) {
      return Refuse(error);
    }
  }
  return 0;
}
