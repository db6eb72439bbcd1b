/*
 * Shows the credits in three stages, each written three times over the same rows in colours 8, 7
 * and 15, then ends the program. The waits add up to 1,650 ms, and a tune is stopped after the
 * last of them. Nothing here looks at the keyboard, so the sequence runs to its end.
 */
#include "shell/signoff.h"

#include "articles/catalogue.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/program.h"
#include "platform/video.h"

namespace shell {

void SignOff(bool stopMusic) {
  using articles::kSignOffLines;
  platform::SetVideoMode(platform::kModeText);
  platform::ClearScreen();
  constexpr int kColours[3] = {8, 7, 15};
  for (int colour : kColours) {
    platform::PlaceCursor(1, 1);
    platform::SetTextColour(colour);
    platform::WriteLine(kSignOffLines[0]);
    platform::WaitMs(200);
  }
  for (int colour : kColours) {
    platform::PlaceCursor(1, 2);
    platform::SetTextColour(colour);
    platform::WriteLine(kSignOffLines[1]);
    // WriteLine has moved the cursor down, so this line lands on row 3 without being placed.
    platform::WriteLine(kSignOffLines[2]);
    platform::WaitMs(150);
  }
  for (int colour : kColours) {
    platform::PlaceCursor(1, 4);
    platform::SetTextColour(colour);
    platform::WriteLine(kSignOffLines[3]);
    platform::WaitMs(200);
  }
  if (stopMusic) platform::MusicStop();
  platform::EndProgram(0);
}

}  // namespace shell
