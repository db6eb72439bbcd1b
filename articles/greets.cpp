/*
 * Swaps the menu picture for a page of coloured text between two palette fades, waits for Esc,
 * then restores the graphics mode and the menu picture.
 */
#include "articles/greets.h"

#include "articles/catalogue.h"
#include "assets/assets.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "screens/graphics.h"

namespace articles {

void ShowGreets() {
  uint8_t saved[192];
  // Read before the fade, since this same copy drives the fade back after Esc; 64 colours of 3
  // bytes make the 192.
  screens::GetPalette64(saved);
  screens::FadePalette64(saved, true);
  platform::SetTextColour(0);
  platform::ClearScreen();
  platform::SetTextColour(15);
  // The colour set before each line; 0 keeps the one before.
  constexpr int kColours[13] = {0, 0, 25, 26, 27, 28, 29, 30, 31, 0, 29, 0, 28};
  for (int i = 0; i < 13; ++i) {
    // The tenth line stays in 31 and the twelfth in 29.
    if (kColours[i]) platform::SetTextColour(kColours[i]);
    platform::WriteLine(kGreetsLines[i]);
  }
  for (;;) {
    if (!platform::KeyWaiting()) continue;
    if (platform::ReadKeyCode() == platform::kKeyEsc) break;
  }
  platform::SetVideoMode(platform::kModeGraphics);
  screens::FadePalette64(saved, false);
  screens::SetDacPalette(assets::kBuiltInPalette);
  screens::ShowPicture(assets::kMenuPicture);
}

}  // namespace articles
