// Reading an article page back from the graphics screen: what the 6x6 font renderer draws
// comes back as the text it was given, and what it did not draw does not.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "export/page_text.h"
#include "platform/machine.h"
#include "platform/video.h"
#include "screens/font_renderer.h"

namespace export_test {
namespace {

constexpr int kSlotY[] = {20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130};

void BlankScreen() {
  platform::ResetMachine();
  std::memset(platform::GraphicsMemory(), 0, platform::kGraphicsBytes);
}

TEST(PageReader, GivesBackWhatTheFontDrewSlotBySlot) {
  BlankScreen();
  screens::DrawString(20, kSlotY[0], "HELLO AND WELCOME");
  // Slot 2 left blank, slot 3 indented, CP437 art, lower case letters.
  screens::DrawString(20, kSlotY[2],
                      "  \xDB\xB0\xB1\xB2 box \xC4\xC5 \x9C"
                      "5");
  screens::DrawString(20, kSlotY[5], "the end.");
  EXPECT_EQ(exporter::ReadArticlePage(20),
            "HELLO AND WELCOME\n"
            "\n"
            "  \xE2\x96\x88\xE2\x96\x91\xE2\x96\x92\xE2\x96\x93 box \xE2\x94\x80\xE2\x94\xBC "
            "\xC2\xA3"
            "5\n"
            "\n\n"
            "the end.\n");
}

TEST(PageReader, ALineMayEndInTheCellThatTouchesTheRightEdge) {
  BlankScreen();
  // 51 characters from x 15 (the editorial's width): the last cell starts at pixel 315 and its
  // sixth column, which letters leave empty, would be pixel 320.
  const std::string line(50, 'A');
  screens::DrawString(15, kSlotY[0], line + "K");
  EXPECT_EQ(exporter::ReadArticlePage(15), line + "K\n");
}

TEST(PageReader, PixelsNoGlyphDrawsAndPicturesInOtherColoursAreNotText) {
  BlankScreen();
  screens::DrawString(20, kSlotY[0], "AB");
  // A stray pixel in the ink's colours spoils the cell it falls in.
  platform::GraphicsMemory()[(kSlotY[0] + 2) * 320 + 20 + 6 + 5] = 36;
  // A picture in colours the renderer never writes is not read as text.
  for (int x = 0; x < 320; ++x) platform::GraphicsMemory()[(kSlotY[1] + 3) * 320 + x] = 44;
  EXPECT_EQ(exporter::ReadArticlePage(20), "A\xEF\xBF\xBD\n");
}

}  // namespace
}  // namespace export_test
