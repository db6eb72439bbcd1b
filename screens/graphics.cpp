/*
 * Copies ready-made pictures into graphics memory and loads or fades the colour registers they are
 * shown through. ShowPicture sets no mode, so EnterGraphicsScreen has to come first. There the
 * palette follows the mode change, which would otherwise overwrite it with the default colours.
 */
#include "screens/graphics.h"

#include <cstring>

#include "assets/assets.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/video.h"

namespace screens {

uint16_t ArrowDirection = 1;

void SetDacPalette(const uint8_t* palette) {
  platform::SetDacBlock(0, 256, palette);
}

void GetPalette64(uint8_t* buffer) {
  platform::GetDacBlock(0, 64, buffer);
}

void FadePalette64(const uint8_t* colours, bool outward) {
  uint8_t levels[192];
  for (int step = 0; step <= 25; ++step) {
    int k = outward ? 25 - step : step;
    // Adding 25 before dividing by 50 rounds colour * k / 25 to the nearest level: 63 at k = 12
    // gives 1537 / 50 = 30, and at k = 25 exactly 63.
    for (int i = 0; i < 192; ++i) levels[i] = static_cast<uint8_t>((2 * colours[i] * k + 25) / 50);
    platform::SetDacBlock(0, 64, levels);
    platform::WaitMs(20);
  }
}

void EnterGraphicsScreen() {
  platform::SetVideoMode(platform::kModeGraphics);
  SetDacPalette(assets::kBuiltInPalette);
  ArrowDirection = 1;
}

void ShowPicture(const uint8_t* picture) {
  std::memcpy(platform::GraphicsMemory(), picture, platform::kGraphicsBytes);
}

void ShowArticleBackdrop() {
  platform::SetTextColour(0);
  platform::ClearScreen();
  platform::DosFile file;
  uint8_t colours[768];
  if (int rc = platform::OpenFile(file, "picture.pal", 768); rc != 0)
    platform::RuntimeError(rc, "Reset(picture.pal)");
  if (int rc = platform::ReadRecords(file, colours, 1); rc != 0) {
    platform::CloseFile(file);
    platform::RuntimeError(rc, "BlockRead(picture.pal)");
  }
  platform::CloseFile(file);
  platform::PortOut(0x3C8, 0);
  // The DAC moves to the next register by itself after three bytes, so one index and 768 bytes
  // fill all 256.
  for (uint8_t v : colours) platform::PortOut(0x3C9, v);
  ShowPicture(assets::kArticlePicture);
}

void RedrawArticleBackdrop() {
  platform::ClearScreen();
  ShowPicture(assets::kArticlePicture);
}

}  // namespace screens
