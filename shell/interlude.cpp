#include "shell/interlude.h"

#include "assets/assets.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/video.h"
#include "screens/crunched_screen.h"
#include "screens/graphics.h"
#include "session/session.h"

namespace shell {

void Interlude() {
  platform::SetVideoMode(platform::kModeText);
  platform::ClearScreen();
  if (session::MainTunePlays()) platform::MusicStop();
  screens::ExpandScreen(assets::kAdvertScreen, platform::TextMemory(), assets::kAdvertScreenLength);
  int status = 0;
  platform::MusicVolume(255, 255, 255, 255);
  platform::MusicStart(status, session::Current().SoundDevice, 10000, 0, 4, "MUSIC2.mod");
  if (status == platform::kMusicOutOfMemory) {
    // With no memory for the advertisement's tune the notice stands for a moment and the
    // menu comes back in its own mode and picture, with the main tune restarted where it
    // was playing, instead of leaving the menu to draw into a text screen.
    session::ReportMusicFailure(status, "MUSIC2.mod");
    platform::WaitMs(1000);
  } else {
    session::BlinkDoneUntilKey();
  }
  if (session::MainTunePlays()) {
    platform::MusicStop();
    session::RestartMainTune();
  }
  screens::EnterGraphicsScreen();
  screens::ShowPicture(assets::kMenuPicture);
}

}  // namespace shell
