/*
 * Keeps one set of run-wide values in a function-local static, with the tune and prompt steps
 * built around it. Reset overwrites that object in place, so references taken earlier stay valid.
 * RestartMainTune reads the sound device from it, so the choice must be made first.
 */
#include "session/session.h"

#include <string>
#include <string_view>

#include "assets/assets.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/program.h"
#include "screens/graphics.h"

namespace session {
namespace {

void ShowPrompt(uint8_t decoration, int colour) {
  char text[15] = "?DiSPLAY DONE?";
  text[0] = text[13] = static_cast<char>(decoration);
  platform::PlaceCursor(35, 25);
  platform::SetTextColour(colour);
  // The view stops at 14 characters, leaving out the terminating zero; places 0 and 13, the two
  // question marks, carry the decoration.
  platform::WriteText(std::string_view(text, 14));
  platform::WaitMs(100);
}

}  // namespace

Session& Current() {
  static Session session;
  return session;
}

void Reset() {
  Current() = Session{};
}

bool MainTunePlays() {
  return Current().SetupChoice == 1 || Current().SetupChoice == 2;
}

bool ReportMusicFailure(int status, const char* fileName) {
  std::string tune = std::string("the tune ") + platform::FullHostPath(fileName);
  switch (status) {
    case platform::kMusicCannotLoad:
      platform::WriteFailureLine("ERROR IN MUSIC FILE", tune + " is missing or not a module");
      return true;
    case platform::kMusicAlreadyPlaying:
      platform::WriteFailureLine("Already playing", tune);
      return true;
    case platform::kMusicOutOfMemory:
      platform::WriteFailureLine("Out of memory", "no DOS memory left for " + tune);
      return true;
    // Any other status counts as a started tune and writes nothing.
    default:
      return false;
  }
}

void BlinkDoneUntilKey() {
  for (;;) {
    ShowPrompt(0xFA, 8);
    ShowPrompt(0xF9, 7);
    ShowPrompt(0xFE, 15);
    ShowPrompt(0xF9, 7);
    // The keyboard is looked at once per round of four 100 ms prompts, so a key may wait about 400
    // ms.
    if (platform::KeyWaiting()) {
      platform::ReadKeyCode();
      return;
    }
  }
}

void RestartMainTune() {
  int status = 0;
  platform::MusicVolume(255, 255, 255, 255);
  platform::MusicStart(status, Current().SoundDevice, 10000, 0, 4, "MUSIC.mod");
  ReportMusicFailure(status, "MUSIC.mod");
  screens::ShowPicture(assets::kMenuPicture);
}

}  // namespace session
