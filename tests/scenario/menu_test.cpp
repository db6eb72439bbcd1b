// The main menu through the headless host: the arrow's sweep, the wrap-around, the
// interlude's one appearance, the mouse's hit tests, and the ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "scenario.h"

namespace {

using scenario::Cells;
using scenario::Magazine;

// The arrow's left edge in a graphics shot: image row 4 is colour 13h from column 9 on.
int ArrowX(const std::vector<uint8_t>& bin, int menuCursor) {
  int y = menuCursor - 1 + 4;
  for (int x = 120; x < 200; ++x)
    if (bin[y * 320 + x] == 0x13) return x - 9;
  return -1;
}

// The silent menu starts at once after the answer; its passes are 20 ms, and the script's
// shots fall between the passes' arrows.
std::string SilentMenuShots(int passes) {
  std::string script = "type 3\\n\nwait 10\n";
  for (int i = 1; i <= passes; ++i) script += "shot p" + std::to_string(i) + "\nwait 20\n";
  return script;
}

TEST(Menu, TheArrowSweepsRightThenSwingsInACycleOf25Passes) {
  Magazine run(SilentMenuShots(60));
  ASSERT_EQ(run.exitCode(), 124) << run.stderrText();
  // 125 to 142, 142 once more, then down to 130 and up to 142 again, and so on.
  std::vector<int> expected;
  for (int x = 125; x <= 142; ++x) expected.push_back(x);
  while (expected.size() < 60) {
    for (int x = 142; x >= 130 && expected.size() < 60; --x) expected.push_back(x);
    for (int x = 131; x <= 142 && expected.size() < 60; ++x) expected.push_back(x);
  }
  for (int i = 0; i < 60; ++i)
    EXPECT_EQ(ArrowX(run.Bin("p" + std::to_string(i + 1)), 2), expected[i]) << "pass " << i + 1;
}

TEST(Menu, UpOnTheFirstEntryWrapsToTheLastAndDownComesBack) {
  Magazine run("type 3\\n\nwait 30\nkey Up\nwait 45\nshot last\nkey Down\nwait 45\nshot first\n");
  EXPECT_EQ(run.Row("last", 0), "mode 13h");
  EXPECT_GT(ArrowX(run.Bin("last"), 182), 0);
  EXPECT_EQ(ArrowX(run.Bin("last"), 2), -1);  // the picture redraw wiped the old arrow
  EXPECT_GT(ArrowX(run.Bin("first"), 2), 0);
  EXPECT_EQ(ArrowX(run.Bin("first"), 182), -1);
}

// Two graphics shots that show the same picture and colours but for the arrow's strip.
bool SameOutsideArrowStrip(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != 64768 || b.size() != 64768) return false;
  for (int i = 0; i < 64000; ++i)
    if (a[i] != b[i] && (i % 320 < 125 || i % 320 > 175)) return false;
  return std::equal(a.begin() + 64000, a.end(), b.begin() + 64000);
}

bool ShowsAdvert(const Magazine& run, const std::string& shot) {
  return run.Row(shot, 0) == "mode 03h";
}

TEST(Menu, TheInterludeRunsOnceOnThe99thPass) {
  // Silent menu: pass n ends at about 20 n ms. Pass 98 is still the menu, pass 99 the advert.
  Magazine run(
      "type 3\\n\nwait 1950\nshot before\nwait 40\nshot during\nwait 500\nkey Space\n"
      "wait 600\nshot after\nwait 6000\nshot later\n");
  EXPECT_EQ(run.Row("before", 0), "mode 13h");
  EXPECT_TRUE(ShowsAdvert(run, "during"));
  EXPECT_EQ(run.Row("after", 0), "mode 13h");
  EXPECT_EQ(run.Row("later", 0), "mode 13h");
}

TEST(Menu, TimeSpentInAHandlerDoesNotBringTheInterludeCloser) {
  // Entry 1 opens after about 20 passes; 3 s in the article do not count as passes.
  Magazine run(
      "type 3\\n\nwait 400\nkey Enter\nwait 3000\nkey Esc\nwait 1000\nshot menu\n"
      "wait 1200\nshot advert\n");
  EXPECT_EQ(run.Row("menu", 0), "mode 13h");
  EXPECT_TRUE(ShowsAdvert(run, "advert"));
}

TEST(Menu, TheAdvertisementPlaysItsOwnTuneAndTheMainTuneComesBack) {
  scenario::Options o;
  o.wav = true;
  // Sound Blaster: passes of 10 ms, so the advert comes at about 1 s.
  Magazine run(
      "type 1\\n\nwait 800\nshot menu\nwait 1200\nshot advert\nwait 2000\nkey Esc\nwait 1500\n"
      "shot back\n",
      o);
  EXPECT_TRUE(ShowsAdvert(run, "advert"));
  EXPECT_EQ(run.Row("back", 0), "mode 13h");
  std::vector<int16_t> wav = run.Wav();
  ASSERT_GT(wav.size(), 40000u);
  auto energy = [&](double from, double to) {
    double e = 0;
    size_t a = static_cast<size_t>(from * 10000), b = static_cast<size_t>(to * 10000);
    for (size_t i = a; i < b && i < wav.size(); ++i) e += double(wav[i]) * wav[i];
    return e / (b - a);
  };
  EXPECT_GT(energy(0.1, 0.8), 1e4);  // the main tune in the menu
  EXPECT_GT(energy(1.5, 3.5), 1e4);  // the advertisement's tune
  EXPECT_GT(energy(4.5, 5.3), 1e4);  // the main tune again
  // ... from its beginning: the run's first half second of music turns up again after the
  // advertisement, sample for sample.
  std::vector<int16_t> opening(wav.begin() + 100, wav.begin() + 5100);
  auto again = std::search(wav.begin() + 30000, wav.end(), opening.begin(), opening.end());
  EXPECT_NE(again, wav.end());
}

TEST(Menu, EscShowsTheSignOffAndEndsWithZero) {
  Magazine run("type 3\\n\nwait 100\nkey Esc\nwait 3000\n");
  EXPECT_EQ(run.exitCode(), 0) << run.stderrText();
  EXPECT_EQ(run.Row("exit", 0), "mode 03h");
  std::vector<uint8_t> cells = run.Bin("exit");
  for (int row = 0; row < 4; ++row) EXPECT_EQ(cells[row * 160 + 1], 0x0F) << "row " << row + 1;
  // Line 3 keeps its 14 leading blanks.
  EXPECT_EQ(Cells(run.Row("exit", 3), 1, 14), std::string(14, ' '));
  EXPECT_NE(Cells(run.Row("exit", 3), 15, 1), " ");
  EXPECT_EQ(Cells(run.Row("exit", 5), 1, 80), std::string(80, ' '));
}

TEST(Menu, TheSignOffBrightensFromDarkGreyToWhite) {
  Magazine run(
      "type 3\\n\nwait 40\nkey Esc\nwait 100\nshot grey\nwait 200\nshot light\nwait 200\nshot "
      "white\n");
  auto first = [&](const char* shot) { return run.Bin(shot)[1]; };
  EXPECT_EQ(first("grey") & 0x0F, 8);
  EXPECT_EQ(first("light") & 0x0F, 7);
  EXPECT_EQ(first("white") & 0x0F, 15);
}

TEST(Menu, CAndPEndAtOnceWithTheMenuPictureOnScreen) {
  for (const char* key : {"C", "c", "P", "p"}) {
    Magazine run(std::string("type 3\\n\nwait 100\nshot menu\nkey ") + key + "\nwait 100\n");
    EXPECT_EQ(run.exitCode(), 0) << key;
    EXPECT_EQ(run.Row("exit", 0), "mode 13h") << key;
    EXPECT_TRUE(SameOutsideArrowStrip(run.Bin("menu"), run.Bin("exit"))) << key;
  }
}

TEST(Menu, LeftAndRightAndOtherKeysChangeNothing) {
  Magazine run("type 3\\n\nwait 40\nkey Left Right Home F1 x\nwait 200\nshot menu\n");
  EXPECT_EQ(run.Row("menu", 0), "mode 13h");
  EXPECT_GT(ArrowX(run.Bin("menu"), 2), 0);
}

// What opening an entry from the keyboard shows, to compare with what a click opens.
std::vector<uint8_t> OpenedByKeyboard(int entry) {
  std::string script = "type 3\\n\nwait 40\n";
  for (int i = 1; i < entry; ++i) script += "key Down\nwait 30\n";
  script += "key Enter\nwait 800\nshot opened\n";
  Magazine run(script);
  return run.Bin("opened");
}

struct Click {
  int x;
  int y;
  int entry;  // 0: nothing opens
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const Click& c, std::ostream* os) {
  *os << "click at " << c.x << "," << c.y << " opens "
      << (c.entry ? "entry " + std::to_string(c.entry) : std::string("nothing"));
}

class MenuClicks : public testing::TestWithParam<Click> {};

TEST_P(MenuClicks, OpenTheEntryUnderThePointer) {
  const Click& c = GetParam();
  Magazine run("type 3\\n\nwait 40\nshot menu\nclick " + std::to_string(c.x) + " " +
               std::to_string(c.y) + "\nwait 800\nshot opened\n");
  if (c.entry == 0) {
    EXPECT_EQ(run.Row("opened", 0), "mode 13h");
    EXPECT_TRUE(SameOutsideArrowStrip(run.Bin("menu"), run.Bin("opened")));
  } else {
    EXPECT_EQ(run.Bin("opened"), OpenedByKeyboard(c.entry)) << c.x << "," << c.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    HitTable, MenuClicks,
    testing::Values(Click{340, 0, 1}, Click{400, 17, 1}, Click{341, 21, 2}, Click{348, 58, 3},
                    Click{343, 62, 4}, Click{600, 96, 5}, Click{345, 100, 6}, Click{346, 137, 7},
                    Click{347, 140, 8}, Click{348, 177, 9}, Click{349, 192, 10},
                    // misses: left of every bound, the gaps between buttons, entry 3's bound
                    Click{339, 10, 0}, Click{400, 18, 0}, Click{400, 38, 0}, Click{345, 50, 0},
                    Click{400, 78, 0}, Click{400, 98, 0}, Click{400, 139, 0}, Click{400, 178, 0},
                    Click{400, 195, 0}, Click{348, 193, 0}),
    [](const testing::TestParamInfo<Click>& info) {
      const Click& c = info.param;
      return "x" + std::to_string(c.x) + "y" + std::to_string(c.y) +
             (c.entry ? "Opens" + std::to_string(c.entry) : std::string("Misses"));
    });

TEST(MenuClicks, Entry6AndEntry7ShareTwoRows) {
  // y 120 is in both ranges: entry 6's article opens, and after Esc entry 7's gallery.
  Magazine run(
      "type 3\\n\nwait 40\nclick 400 120\nwait 300\nshot article\nkey Esc\nwait 300\nshot "
      "gallery\n");
  EXPECT_EQ(run.Row("article", 0), "mode 13h");
  EXPECT_EQ(run.Bin("article"), OpenedByKeyboard(6));
  EXPECT_EQ(run.Row("gallery", 0), "mode 03h");
  EXPECT_NE(run.Row("gallery", 2).find("Reviews's"), std::string::npos) << run.Row("gallery", 2);
}

}  // namespace

namespace {

// A button still held when a handler returns opens the entry again.
TEST(MenuClicks, AButtonStillHeldOpensAgain) {
  Magazine run(
      "type 3\\n\nwait 40\nmouse 400 10\npress\nwait 300\nshot first\nkey Esc\nwait 300\n"
      "shot again\nrelease\nkey Esc\nwait 300\nshot menu\n");
  EXPECT_EQ(run.Bin("first"), OpenedByKeyboard(1));
  EXPECT_EQ(run.Bin("again"), run.Bin("first"));
  EXPECT_EQ(run.Row("menu", 0), "mode 13h");
  EXPECT_GT(ArrowX(run.Bin("menu"), 2), 0);
}

// After entry 2's handler the silent loop asks the driver again, so the tests of entries 3 to
// 10 in that pass see where the pointer is now; the loop with music keeps the old position.
TEST(MenuClicks, TheSilentLoopLooksAtThePointerAgainAfterEntry2) {
  const std::string script =
      "wait 40\nmouse 400 30\npress\nwait 200\nrelease\nmouse 400 50\nkey Esc\nwait 300\nshot "
      "after\n";
  Magazine silent("type 3\\n\n" + script);
  EXPECT_EQ(silent.Bin("after"), OpenedByKeyboard(3));  // the news, opened in the same pass
  Magazine music("type 1\\n\n" + script);
  EXPECT_EQ(music.Row("after", 0), "mode 13h");
  EXPECT_NE(music.Bin("after").size(), 0u);
  std::vector<uint8_t> after = music.Bin("after");
  EXPECT_EQ(std::vector<uint8_t>(after.begin() + 64000, after.end()),
            std::vector<uint8_t>(assets::kBuiltInPalette, assets::kBuiltInPalette + 768));
}

}  // namespace
