// Start-up and the sound set-up screen.
#include "shell/startup.h"

#include <string>

#include "assets/assets.h"
#include "gallery/cleanup.h"
#include "platform/console.h"
#include "platform/music.h"
#include "platform/program.h"
#include "platform/video.h"
#include "screens/crunched_screen.h"
#include "screens/font_renderer.h"
#include "shell/menu.h"
#include "shell/state.h"

namespace shell {

int16_t SetupChoice = 0;
uint16_t SoundDevice = 0;  // as the run-time zeroes it; only choices 1 to 3 set it
int16_t MenuPassCount = 1;

namespace {

void WriteLabel(int row, const char* label) {
  platform::PlaceCursor(25, row);
  platform::WriteLine(label);
}

}  // namespace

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
    default:
      return false;
  }
}

void Start() {
  gallery::FinishInterruptedVisit();  // a visit cut short by a killed run
  platform::InitConsole();
  screens::ResetTextCycle();
  platform::MusicInit();
  screens::ExpandScreen(assets::kSetupScreen, platform::TextMemory(), assets::kSetupScreenLength);

  platform::SetTextColour(15);
  WriteLabel(9, "1.");
  WriteLabel(12, "2");
  WriteLabel(15, "3.");
  WriteLabel(18, "4.");

  // A number outside 1 to 4 matches no button: the question is simply asked again, with the
  // answer read on the next line (the screen keeps what was typed).
  for (;;) {
    SetupChoice = static_cast<int16_t>(platform::ReadNumber("ReadLn(SetupChoice)"));
    platform::DropRestOfLine();
    if (SetupChoice >= 1 && SetupChoice <= 4) break;
  }
  if (SetupChoice == 1) SoundDevice = platform::kDeviceSoundBlaster;
  if (SetupChoice == 2) SoundDevice = platform::kDevicePcSpeaker;
  if (SetupChoice == 3) SoundDevice = platform::kDeviceNone;

  if (SoundDevice == platform::kDeviceNone) {
    MenuPassCount = 1;
    MainMenuSilent();
  }
  if (SetupChoice == 4) platform::EndProgram(1);
  if (SoundDevice == platform::kDevicePcSpeaker) {
    platform::WriteLine();
    platform::WriteLine("The PC Speaker is not the best at MUSIC...");
    platform::WriteLine("Quality May be bad");
  }
  int status = 0;
  platform::MusicVolume(255, 255, 255, 255);
  platform::MusicStart(status, SoundDevice, 10000, 0, 4, "MUSIC.mod");
  if (ReportMusicFailure(status, "MUSIC.mod")) platform::EndProgram(0);
  MenuPassCount = 1;
  MainMenu();
}

}  // namespace shell
