/*
 * Runs the menu as an endless polling loop: draw the arrow, wait, look at the keyboard, then at
 * the mouse. Both inputs meet in OpenEntry: keys turn MenuCursor into an entry number, while a
 * click is tested against a table of ranges. The two public menus share the loop and differ by a
 * Loop value, which sets the wait, one mouse call and whether a tune is stopped on leaving.
 */
#include "shell/menu.h"

#include "articles/catalogue.h"
#include "articles/greets.h"
#include "articles/reader.h"
#include "assets/assets.h"
#include "gallery/gallery.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/music.h"
#include "platform/program.h"
#include "platform/video.h"
#include "screens/graphics.h"
#include "session/session.h"
#include "shell/interlude.h"
#include "shell/signoff.h"

namespace shell {

int16_t MenuCursor = 2;
int16_t ArrowX = 125;

namespace {

enum class Loop { kMusic, kSilent };

// Entries 1 to 4, 6, 8 and 9 come here; each needs an article in the catalogue, as the pointer is
// followed unchecked.
void OpenArticle(int entry) {
  articles::ReadArticle(*articles::ArticleForEntry(entry));
}

// The handlers by entry; the menu's one table of procedures.
void OpenEntry(int entry) {
  switch (entry) {
    case 5:
      gallery::ShowAnsiGallery();
      break;
    case 7:
      gallery::ShowReviewGallery();
      break;
    case 10:
      articles::ShowGreets();
      break;
    default:
      OpenArticle(entry);
      break;
  }
}

struct HitTest {
  int16_t minX;
  int16_t minY;
  int16_t maxY;
  void (*before)();
};

// The hit tests as the menu has always had them, overlaps and gaps included: entry 6's
// range reaches into entry 7's (y 120-121 opens both), and entry 3 starts further right.
constexpr HitTest kHitTests[10] = {{340, 0, 17, nullptr},
                                   {341, 21, 37, platform::MouseReset},
                                   {348, 40, 58, platform::MouseGetState},
                                   {343, 62, 77, platform::MouseReset},
                                   {344, 79, 96, platform::MouseReset},
                                   {345, 100, 121, platform::MouseReset},
                                   {346, 120, 137, platform::MouseReset},
                                   {347, 140, 157, platform::MouseReset},
                                   {348, 160, 177, platform::MouseReset},
                                   {349, 180, 192, platform::MouseReset}};

// MouseCall is read anew for each button and the loop goes on after a match, so one click can open
// more than one entry. The first button has no `before` and is handled apart.
void RunHitTests(Loop loop) {
  for (int i = 0; i < 10; ++i) {
    const HitTest& t = kHitTests[i];
    int16_t x = platform::MouseCall.cx, y = platform::MouseCall.dx;
    if (x < t.minX) continue;
    if (i == 0) {
      if (y <= t.maxY) OpenEntry(1);
      continue;
    }
    if (y >= t.minY && y <= t.maxY) {
      t.before();
      OpenEntry(i + 1);
    }
    if (i == 1 && loop == Loop::kSilent) {
      platform::MouseGetState();
    } else {
      platform::MouseShowCursor();
    }
  }
}

[[noreturn]] void RunMenu(Loop loop) {
  screens::EnterGraphicsScreen();
  platform::MouseCall.cx = 0;
  platform::MouseCall.dx = 0;
  MenuCursor = 2;
  ArrowX = 125;
  platform::SetOutputRoute(platform::OutputRoute::kVideoBios);
  screens::ShowPicture(assets::kMenuPicture);
  platform::MouseShowCursor();
  for (;;) {
    DrawMenuArrow();
    platform::WaitMs(loop == Loop::kSilent ? 20 : 10);
    if (session::Current().MenuPassCount < 101) {
      ++session::Current().MenuPassCount;
      // The count starts at 1, so 100 comes on the 99th pass; it then stops at 101, which keeps
      // the advertisement to one showing.
      if (session::Current().MenuPassCount == 100) Interlude();
    }
    if (platform::KeyWaiting()) {
      switch (platform::ReadKeyCode()) {
        case platform::kKeyEsc:
          SignOff(loop == Loop::kMusic);
        case platform::kKeyUp:
          MenuCursor = static_cast<int16_t>(MenuCursor - 20);
          // The arrow is drawn without saving what lies under it, so the whole picture is copied
          // again to wipe it from the old row.
          screens::ShowPicture(assets::kMenuPicture);
          break;
        case platform::kKeyDown:
          MenuCursor = static_cast<int16_t>(MenuCursor + 20);
          screens::ShowPicture(assets::kMenuPicture);
          break;
        case platform::kKeyEnter:
        case platform::kKeySpace:
          OpenMenuEntry();
          break;
        case 'C':
        case 'c':
        case 'P':
        case 'p':
          if (loop == Loop::kMusic) platform::MusicStop();
          platform::EndProgram(0);
        default:
          break;
      }
      // Wraps at both ends: 182 + 20 = 202 becomes 2, and 2 - 20 = -18 becomes 182.
      if (MenuCursor == 202) MenuCursor = 2;
      if (MenuCursor == -18) MenuCursor = 182;
    }
    platform::MouseGetState();
    if (platform::MouseCall.bx & 1) {
      platform::MouseGetState();
      RunHitTests(loop);
    }
  }
}

}  // namespace

void DrawMenuArrow() {
  uint8_t* screen = platform::GraphicsMemory();
  for (int r = 0; r < 21; ++r) {
    int y = MenuCursor - 1 + r;
    // At cursor 182 the arrow covers rows 181 to 201; the last two lie below the screen and are
    // left out.
    if (y < 0 || y > 199) continue;
    for (int c = 0; c < 32; ++c) screen[y * 320 + ArrowX + c] = assets::kMenuArrow[r * 32 + c];
  }
  if (ArrowX == 130) screens::ArrowDirection = 1;
  if (screens::ArrowDirection == 1) ++ArrowX;
  // The step to 143 is undone in the same call, so after coming in from 125 the arrow swings
  // between 130 and 142.
  if (ArrowX == 143) screens::ArrowDirection = 2;
  if (screens::ArrowDirection == 2) --ArrowX;
}

void OpenMenuEntry() {
  // Cursor 62 gives 60 / 20 + 1 = entry 4; a value between the steps opens nothing.
  if (MenuCursor >= 2 && MenuCursor <= 182 && (MenuCursor - 2) % 20 == 0)
    OpenEntry((MenuCursor - 2) / 20 + 1);
}

void MainMenu() {
  RunMenu(Loop::kMusic);
}
void MainMenuSilent() {
  RunMenu(Loop::kSilent);
}

}  // namespace shell
