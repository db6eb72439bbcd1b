// Paints the first versions of the picture sources: the menu and article pictures and the
// menu arrow, as indexed PNG in the palettes they are shown with. Run by hand; its PNGs are
// committed and are what the build converts, so an artist may go on from them in any paint
// program. With a glyph sheet it also writes a preview of an article page with text on it.
//
//   paintart PALETTE_DIR OUTPUT_DIR [GLYPH_SHEET PREVIEW.png]
#include <cstdio>
#include <string>

#include "tools/common/indexed_png.h"
#include "tools/common/palette_source.h"
#include "tools/paintart/arrow.h"
#include "tools/paintart/article_picture.h"
#include "tools/paintart/menu_picture.h"
#include "tools/paintart/preview.h"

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
  tools::Palette builtIn, article;
  if (!tools::ReadPaletteSource(palettes + "/builtin.txt", &builtIn, &error) ||
      !tools::ReadPaletteSource(palettes + "/picture.txt", &article, &error)) {
    return Refuse(error);
  }
  const paintart::Canvas menu = paintart::PaintMenuPicture();
  const paintart::Canvas page = paintart::PaintArticlePicture();
  const paintart::Canvas arrow = paintart::PaintArrow();
  if (!tools::WriteIndexedPng(out + "/menu.png", menu.width, menu.height, menu.pixels, builtIn,
                              &error) ||
      !tools::WriteIndexedPng(out + "/article.png", page.width, page.height, page.pixels, article,
                              &error) ||
      !tools::WriteIndexedPng(out + "/arrow.png", arrow.width, arrow.height, arrow.pixels, builtIn,
                              &error)) {
    return Refuse(error);
  }
  if (argc == 5) {
    paintart::Canvas shown = page;
    if (!paintart::WritePagePreview(argv[3], &shown, &error) ||
        !tools::WriteIndexedPng(argv[4], shown.width, shown.height, shown.pixels, article,
                                &error)) {
      return Refuse(error);
    }
  }
  return 0;
}
