#include "shell/interlude.h"

#include "assets/assets.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/video.h"
#include "screens/crunched_screen.h"
#include "screens/graphics.h"
#include "shell/startup.h"
#include "shell/state.h"

namespace shell {
namespace {

bool MainTunePlays() {
  return SetupChoice == 1 || SetupChoice == 2;
}

void ShowPrompt(uint8_t decoration, int colour) {
  char text[15] = "?DiSPLAY DONE?";
  text[0] = text[13] = static_cast<char>(decoration);
  platform::PlaceCursor(35, 25);
  platform::SetTextColour(colour);
  platform::WriteText(std::string_view(text, 14));
  platform::WaitMs(100);
}

}  // namespace

void BlinkDoneUntilKey() {
  for (;;) {
    ShowPrompt(0xFA, 8);
    ShowPrompt(0xF9, 7);
    ShowPrompt(0xFE, 15);
    ShowPrompt(0xF9, 7);
    if (platform::KeyWaiting()) {
      platform::ReadKeyCode();
      return;
    }
  }
}

void RestartMainTune() {
  int status = 0;
  platform::MusicVolume(255, 255, 255, 255);
  platform::MusicStart(status, SoundDevice, 10000, 0, 4, "MUSIC.mod");
  ReportMusicFailure(status, "MUSIC.mod");
  screens::ShowPicture(assets::kMenuPicture);
}

void Interlude() {
  platform::SetVideoMode(platform::kModeText);
  platform::ClearScreen();
  if (MainTunePlays()) platform::MusicStop();
  screens::ExpandScreen(assets::kAdvertScreen, platform::TextMemory(), assets::kAdvertScreenLength);
  int status = 0;
  platform::MusicVolume(255, 255, 255, 255);
  platform::MusicStart(status, SoundDevice, 10000, 0, 4, "MUSIC2.mod");
  if (status == platform::kMusicOutOfMemory) {
    // With no memory for the advertisement's tune the notice stands for a moment and the
    // menu comes back in its own mode and picture, with the main tune restarted where it
    // was playing, instead of leaving the menu to draw into a text screen.
    ReportMusicFailure(status, "MUSIC2.mod");
    platform::WaitMs(1000);
  } else {
    BlinkDoneUntilKey();
  }
  if (MainTunePlays()) {
    platform::MusicStop();
    RestartMainTune();
  }
  screens::EnterGraphicsScreen();
  screens::ShowPicture(assets::kMenuPicture);
}

}  // namespace shell
