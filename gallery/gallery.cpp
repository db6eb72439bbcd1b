#include "gallery/gallery.h"

#include <string>

#include "assets/assets.h"
#include "extract/extract.h"
#include "gallery/cleanup.h"
#include "platform/command.h"
#include "platform/console.h"
#include "platform/dos.h"
#include "platform/music.h"
#include "platform/video.h"
#include "screens/crunched_screen.h"
#include "screens/graphics.h"
#include "session/session.h"

namespace gallery {
namespace {

extract::ExtractionOutcome lastExtraction;

std::string Decorated(const std::string& text) {
  return "\xFA\xF9\xFE" + text + "\xFE\xF9\xFA";
}

// 1 yes, 2 no; only the first character of a line counts, other lines are read again.
int AskYesNo() {
  int answer = 0;
  while (answer == 0) {
    uint8_t c = platform::ReadChar();
    platform::DropRestOfLine();
    if (c == 'Y' || c == 'y') answer = 1;
    if (c == 'N' || c == 'n') answer = 2;
  }
  return answer;
}

void ShowGallery(const std::string& subject, const std::string& mask) {
  platform::SetVideoMode(platform::kModeText);
  platform::ClearScreen();
  platform::SetTextColour(15);
  if (session::Current().SoundDevice == platform::kDevicePcSpeaker) {
    platform::MusicStop();
    platform::WriteLine(Decorated("Music Stopped During ANSi Display"));
  }
  platform::WriteLine("     " + Decorated(subject + " Are Compressed to Save Space"));
  platform::WriteLine(
      Decorated("DeCompress " + subject + " on to Drive? This Takes 50 K of Space Free"));
  platform::WriteText(std::string(32, ' ') + "Y/N?  ");
  platform::SetTextColour(15);
  const platform::OutputRoute route = platform::CurrentOutputRoute();
  if (AskYesNo() == 1) {
    platform::ClearScreen();
    screens::ExpandScreen(assets::kUnpackScreen, platform::TextMemory(),
                          assets::kUnpackScreenLength);
    VisitGuard visit;
    lastExtraction = extract::ExtractArchive("Zephr1.dat");
    platform::SearchRecord found;
    for (int rc = platform::FindFirst(mask, platform::kAttrArchive, found); rc == 0;
         rc = platform::FindNext(found)) {
      platform::RunChild("c:\\command.com", "/c Type  " + found.name + " ");
      session::BlinkDoneUntilKey();
    }
    platform::FindClose(found);
    platform::SetTextColour(0);
    visit.PutFolderBack();
    platform::SetTextColour(15);
  }
  // The extractor re-opens standard output on DOS's device, and the original left it so for
  // the rest of the run: every later prompt, greets line and credit then took the attributes
  // already on the screen (or colour 7 in the graphics mode), which after an article page or
  // the greets' fade is black on black. The console library gets its output back here, so
  // what the magazine writes after a visit looks as it does in a fresh run; within the visit
  // (the extractor's lines, the blinking prompt after each file) nothing changes.
  platform::SetOutputRoute(route);
  screens::EnterGraphicsScreen();
  screens::ShowPicture(assets::kMenuPicture);
  if (session::Current().SetupChoice == 2) session::RestartMainTune();
}

}  // namespace

void ShowAnsiGallery() {
  ShowGallery("ANSi's", "*.ans");
}
void ShowReviewGallery() {
  ShowGallery("Reviews's", "*.txt");
}
const extract::ExtractionOutcome& LastExtraction() {
  return lastExtraction;
}

}  // namespace gallery
