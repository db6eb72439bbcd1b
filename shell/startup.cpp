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
#include "session/session.h"
#include "shell/menu.h"

namespace shell {

namespace {

void WriteLabel(int row, const char* label) {
  platform::PlaceCursor(25, row);
  platform::WriteLine(label);
}

}  // namespace

void Start() {
  session::Reset();  // every run starts afresh, also one of several in the same process
  session::Session& run = session::Current();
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
    run.SetupChoice = static_cast<int16_t>(platform::ReadNumber("ReadLn(SetupChoice)"));
    platform::DropRestOfLine();
    if (run.SetupChoice >= 1 && run.SetupChoice <= 4) break;
  }
  if (run.SetupChoice == 1) run.SoundDevice = platform::kDeviceSoundBlaster;
  if (run.SetupChoice == 2) run.SoundDevice = platform::kDevicePcSpeaker;
  if (run.SetupChoice == 3) run.SoundDevice = platform::kDeviceNone;

  if (run.SoundDevice == platform::kDeviceNone) {
    run.MenuPassCount = 1;
    MainMenuSilent();
  }
  if (run.SetupChoice == 4) platform::EndProgram(1);
  if (run.SoundDevice == platform::kDevicePcSpeaker) {
    platform::WriteLine();
    platform::WriteLine("The PC Speaker is not the best at MUSIC...");
    platform::WriteLine("Quality May be bad");
  }
  int status = 0;
  platform::MusicVolume(255, 255, 255, 255);
  platform::MusicStart(status, run.SoundDevice, 10000, 0, 4, "MUSIC.mod");
  if (session::ReportMusicFailure(status, "MUSIC.mod")) platform::EndProgram(0);
  run.MenuPassCount = 1;
  MainMenu();
}

}  // namespace shell
