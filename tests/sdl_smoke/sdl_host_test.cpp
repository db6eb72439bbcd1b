// The SDL host's pure parts: how keys reach the BIOS buffer, where the picture sits in the
// window, how the mouse maps onto it and how sharp scaling treats pixel edges.
#include <gtest/gtest.h>

#include "platform/host/sdl/keymap.h"
#include "platform/host/sdl/viewport.h"

namespace host::sdl {
namespace {

struct KeyCase {
  const char* what;
  SDL_Keycode sym;
  SDL_Scancode scancode;
  uint16_t mod;
  KeyAction action;
  uint8_t ascii;
  uint8_t scan;
};

const KeyCase kKeyCases[] = {
    {"Up", SDLK_UP, SDL_SCANCODE_UP, 0, KeyAction::kDeliver, 0, 72},
    {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, 0, KeyAction::kDeliver, 0, 80},
    {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, 0, KeyAction::kDeliver, 0, 75},
    {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, KeyAction::kDeliver, 0, 77},
    {"Home", SDLK_HOME, SDL_SCANCODE_HOME, 0, KeyAction::kDeliver, 0, 71},
    {"End", SDLK_END, SDL_SCANCODE_END, 0, KeyAction::kDeliver, 0, 79},
    {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, KeyAction::kDeliver, 0, 73},
    {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, KeyAction::kDeliver, 0, 81},
    {"Ins", SDLK_INSERT, SDL_SCANCODE_INSERT, 0, KeyAction::kDeliver, 0, 82},
    {"Del", SDLK_DELETE, SDL_SCANCODE_DELETE, 0, KeyAction::kDeliver, 0, 83},
    {"F1", SDLK_F1, SDL_SCANCODE_F1, 0, KeyAction::kDeliver, 0, 59},
    {"F10", SDLK_F10, SDL_SCANCODE_F10, 0, KeyAction::kDeliver, 0, 68},
    {"Shift+F1", SDLK_F1, SDL_SCANCODE_F1, KMOD_LSHIFT, KeyAction::kDeliver, 0, 84},
    {"Ctrl+Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, KMOD_LCTRL, KeyAction::kDeliver, 0, 116},
    {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, 0, KeyAction::kDeliver, 13, 0x1C},
    {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, KeyAction::kDeliver, 13, 0x1C},
    {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, KeyAction::kDeliver, 27, 0x01},
    {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, KeyAction::kDeliver, 8, 0x0E},
    {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, 0, KeyAction::kDeliver, 9, 0x0F},
    {"Shift+Tab", SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, KeyAction::kDeliver, 0, 0x0F},
    {"Ctrl+A", SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, KeyAction::kDeliver, 1, 0x1E},
    {"Ctrl+Z", SDLK_z, SDL_SCANCODE_Z, KMOD_RCTRL, KeyAction::kDeliver, 26, 0x2C},
    {"Alt+X", SDLK_x, SDL_SCANCODE_X, KMOD_LALT, KeyAction::kDeliver, 0, 0x2D},
    {"Alt+1", SDLK_1, SDL_SCANCODE_1, KMOD_LALT, KeyAction::kDeliver, 0, 120},
    {"keypad 8, Num Lock off", SDLK_KP_8, SDL_SCANCODE_KP_8, 0, KeyAction::kDeliver, 0, 72},
    {"keypad . , Num Lock off", SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, KeyAction::kDeliver, 0,
     83},
    // What comes as text input must not come twice.
    {"plain letter", SDLK_a, SDL_SCANCODE_A, 0, KeyAction::kNone, 0, 0},
    {"shifted digit", SDLK_1, SDL_SCANCODE_1, KMOD_LSHIFT, KeyAction::kNone, 0, 0},
    {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, 0, KeyAction::kNone, 0, 0},
    {"keypad 8, Num Lock on", SDLK_KP_8, SDL_SCANCODE_KP_8, KMOD_NUM, KeyAction::kNone, 0, 0},
    {"AltGr+Q (an @ on some layouts)", SDLK_q, SDL_SCANCODE_Q, KMOD_RALT, KeyAction::kNone, 0, 0},
    {"Ctrl+C", SDLK_c, SDL_SCANCODE_C, KMOD_LCTRL, KeyAction::kBreak, 0, 0},
    {"Ctrl+Break", SDLK_PAUSE, SDL_SCANCODE_PAUSE, KMOD_RCTRL, KeyAction::kBreak, 0, 0},
    {"Ctrl+Scroll Lock", SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_LCTRL, KeyAction::kBreak, 0,
     0},
    {"Pause alone", SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, KeyAction::kNone, 0, 0},
    {"F12", SDLK_F12, SDL_SCANCODE_F12, 0, KeyAction::kScreenshot, 0, 0},
    {"Alt+Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, KeyAction::kFullscreen, 0, 0},
    {"Alt+keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, KeyAction::kFullscreen, 0,
     0},
};

TEST(KeyMap, KeysArriveAsTheBiosGivesThem) {
  for (const KeyCase& c : kKeyCases) {
    BiosKey key{0xEE, 0xEE};
    KeyAction action = MapKeyDown(c.sym, c.scancode, c.mod, key);
    EXPECT_EQ(action, c.action) << c.what;
    if (action == KeyAction::kDeliver) {
      EXPECT_EQ(key.ascii, c.ascii) << c.what;
      EXPECT_EQ(key.scan, c.scan) << c.what;
    }
  }
}

TEST(KeyMap, TextBecomesCodePage437) {
  struct Case {
    const char* utf8;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a", {'a'}},
      {"Zy", {'Z', 'y'}},
      {"\xC3\xA9", {0x82}},                // é
      {"\xC3\xBC\xC3\x9F", {0x81, 0xE1}},  // ü ß
      {"\xE2\x82\xAC", {}},                // the euro sign is not in CP437
      {"\x01\x7F", {}},                    // control codes are not text
      {"\xC3", {}},                        // a cut sequence
  };
  for (const Case& c : cases) EXPECT_EQ(TextToCp437(c.utf8), c.bytes) << c.utf8;
}

TEST(Viewport, PictureKeeps4To3Centred) {
  struct Case {
    int w, h;
    bool wholeLines;
    Rect expected;
  } cases[] = {
      {960, 720, false, {0, 0, 960, 720}},
      {1280, 1024, false, {0, 32, 1280, 960}},    // taller than 4:3: bars above and below
      {1920, 1080, false, {240, 0, 1440, 1080}},  // wider: bars left and right
      {1280, 1024, true, {106, 112, 1067, 800}},  // two whole sets of 400 lines
      {1920, 1080, true, {426, 140, 1067, 800}},
      {533, 400, true, {0, 0, 533, 400}},
      {500, 300, true, {50, 0, 400, 300}},  // smaller than 400 lines: fits anyway
  };
  for (const Case& c : cases) {
    Rect r = FitPicture(c.w, c.h, c.wholeLines);
    EXPECT_EQ(r.x, c.expected.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.expected.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.expected.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.expected.h) << c.w << "x" << c.h;
  }
}

TEST(Viewport, PrescaleIsTheSmallestWholeFactorReachingTheTarget) {
  EXPECT_EQ(PrescaleFactor(320, 960), 3);  // exact
  EXPECT_EQ(PrescaleFactor(320, 961), 4);
  EXPECT_EQ(PrescaleFactor(200, 720), 4);  // 3.6
  EXPECT_EQ(PrescaleFactor(400, 720), 2);  // text lines at 1.8
  EXPECT_EQ(PrescaleFactor(720, 533), 1);  // smaller than the frame: no nearest step
}

TEST(Viewport, AScaleLargerThanTheDesktopIsReducedToTheLargestThatFits) {
  struct Case {
    int scale, usableWidth, usableHeight, expected;
  } cases[] = {
      {3, 1920, 1050, 2},                      // 1200 lines on a 1080-line screen
      {2, 1920, 1050, 2}, {4, 1920, 1200, 3},  // exactly 1200 lines
      {3, 1400, 1400, 2},                      // too narrow for 1600x1200
      {1, 640, 350, 1},                        // never below 1
      {5, 0, 0, 5},                            // a desktop of unknown size
  };
  for (const Case& c : cases)
    EXPECT_EQ(FittingScale(c.scale, c.usableWidth, c.usableHeight), c.expected)
        << c.scale << " on " << c.usableWidth << "x" << c.usableHeight;
}

TEST(Viewport, MouseMapsThroughTheLetterbox) {
  Rect picture{0, 32, 1280, 960};
  struct Case {
    int px, py;
    bool inside;
    int x, y;
  } cases[] = {
      {0, 32, true, 0, 0},       {1279, 991, true, 638, 199},
      {4, 36, true, 2, 0},  // 4 window pixels make one 320-wide pixel
      {3, 36, true, 0, 0},       {640, 512, true, 320, 100},
      {640, 10, false, 320, 0},  // over the top bar: clamped to the edge
      {-5, 2000, false, 0, 199},
  };
  for (const Case& c : cases) {
    int x = -1, y = -1;
    EXPECT_EQ(WindowToDriver(picture, c.px, c.py, x, y), c.inside) << c.px << "," << c.py;
    EXPECT_EQ(x, c.x) << c.px << "," << c.py;
    EXPECT_EQ(y, c.y) << c.px << "," << c.py;
  }
}

platform::Frame MakeFrame(int w, int h, std::initializer_list<uint32_t> pixels) {
  platform::Frame f;
  f.width = w;
  f.height = h;
  f.pixels = pixels;
  return f;
}

TEST(SharpScale, WholeFactorsCopyPixels) {
  platform::Frame in = MakeFrame(2, 2, {0xFF102030, 0xFFFFFFFF, 0xFF000000, 0xFF00FF00});
  platform::Frame out;
  SharpScale(in, 6, 4, out);
  ASSERT_EQ(out.pixels.size(), 24u);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(out.pixels[y * 6 + x], in.pixels[(y / 2) * 2 + x / 3]) << x << "," << y;
}

TEST(SharpScale, OnlyTheEdgeBetweenTwoPixelsIsBlended) {
  // Plain bilinear would smear the edge over several pixels; sharp scaling keeps each
  // source pixel solid and blends one output pixel where the two meet.
  platform::Frame in = MakeFrame(2, 1, {0xFF000000, 0xFFFFFFFF});
  platform::Frame out;
  SharpScale(in, 5, 1, out);
  ASSERT_EQ(out.pixels.size(), 5u);
  EXPECT_EQ(out.pixels[0], 0xFF000000u);
  EXPECT_EQ(out.pixels[1], 0xFF000000u);
  EXPECT_EQ(out.pixels[2], 0xFF808080u);
  EXPECT_EQ(out.pixels[3], 0xFFFFFFFFu);
  EXPECT_EQ(out.pixels[4], 0xFFFFFFFFu);

  // Text mode in the 4:3 screenshot: 720 columns to 960, 400 lines to 720.
  platform::Frame text;
  text.width = 720;
  text.height = 400;
  text.pixels.assign(720 * 400, 0xFF000000);
  for (int y = 0; y < 400; ++y) text.pixels[y * 720 + 360] = 0xFFFFFFFF;  // one lit column
  SharpScale(text, 960, 720, out);
  int lit = 0;
  for (int x = 0; x < 960; ++x) {
    lit += out.pixels[300 * 960 + x] != 0xFF000000;
  }
  EXPECT_GE(lit, 1);
  EXPECT_LE(lit, 3);  // 1.33 pixels wide: at most a solid pixel and two part-lit ones
}

}  // namespace
}  // namespace host::sdl
