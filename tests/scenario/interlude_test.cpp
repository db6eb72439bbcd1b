// The advertisement interlude and its blinking prompt.
#include <gtest/gtest.h>

#include <string>

#include "scenario.h"

namespace {

using scenario::Cells;
using scenario::Magazine;

// The silent menu reaches its 99th pass after about 1,980 ms.
constexpr const char* kToTheAdvert = "type 3\\n\nwait 2000\n";

TEST(Interlude, ThePromptCyclesItsColoursEvery100Ms) {
  std::string script = kToTheAdvert;
  for (int i = 0; i < 8; ++i) script += "shot b" + std::to_string(i) + "\nwait 100\n";
  Magazine run(script);
  std::string colours, decorations;
  for (int i = 0; i < 8; ++i) {
    std::vector<uint8_t> cells = run.Bin("b" + std::to_string(i));
    ASSERT_EQ(cells.size(), 4000u);
    int at = 24 * 160 + 34 * 2;  // column 35 of row 25
    colours += std::to_string(cells[at + 1] & 0x0F) + " ";
    decorations += std::to_string(cells[at]) + " ";
    EXPECT_EQ(Cells(run.Row("b" + std::to_string(i), 25), 36, 12), "DiSPLAY DONE");
  }
  // Four steps of 8, 7, 15, 7 with the decorations FA, F9, FE, F9, in some phase.
  std::string cycle = "8 7 15 7 8 7 15 7 8 7 15 7 ";
  EXPECT_NE(cycle.find(colours), std::string::npos) << colours;
  std::string marks = "250 249 254 249 250 249 254 249 250 249 254 249 ";
  EXPECT_NE(marks.find(decorations), std::string::npos) << decorations;
}

TEST(Interlude, AnExtendedKeyEndsItAndLeavesNothingBehind) {
  // Down ends the advert; if its scan code were left over the menu would move.
  Magazine run(std::string(kToTheAdvert) + "key Down\nwait 600\nshot menu\n");
  EXPECT_EQ(run.Row("menu", 0), "mode 13h");
  std::vector<uint8_t> bin = run.Bin("menu");
  bool arrowAtFirst = false;
  for (int x = 120; x < 200; ++x) arrowAtFirst = arrowAtFirst || bin[5 * 320 + x] == 0x13;
  EXPECT_TRUE(arrowAtFirst);
}

TEST(Interlude, WithoutItsTuneTheAdvertShowsInSilence) {
  scenario::Options o;
  o.diskFiles = {"MUSIC.mod", "picture.pal"};
  o.wav = true;
  Magazine run("type 1\\n\nwait 1200\nshot advert\nwait 1000\nkey x\nwait 800\nshot back\n", o);
  EXPECT_EQ(run.Row("advert", 0), "mode 03h");
  EXPECT_EQ(run.Row("back", 0), "mode 13h");
  std::vector<int16_t> wav = run.Wav();
  double quiet = 0;
  for (size_t i = 13000; i < 21000 && i < wav.size(); ++i) quiet += std::abs(wav[i]);
  EXPECT_EQ(quiet, 0);  // the advertisement without "MUSIC2.mod"
  double loud = 0;
  for (size_t i = 26000; i < 29000 && i < wav.size(); ++i) loud += std::abs(wav[i]);
  EXPECT_GT(loud, 0);  // the main tune restarted afterwards
}

TEST(Interlude, OutOfMemoryForItsTuneReturnsToTheMenu) {
  // An advertisement tune too large for what DOS has left beside the main tune.
  std::string big = scenario::ReadFile(std::string(ZEPHYR_DISK) + "/MUSIC2.mod");
  big += std::string(200000, '\0');
  scenario::Options o;
  o.diskFiles = {"MUSIC.mod", "picture.pal"};
  o.extraFiles = {{"MUSIC2.mod", big}};
  o.environment = {"ZEPHYR_DOS_MEMORY=250000"};
  Magazine run("type 1\\n\nwait 1100\nshot notice\nwait 1500\nshot back\n", o);
  EXPECT_NE(run.Text("notice").empty(), true);
  EXPECT_EQ(run.Row("notice", 0), "mode 03h");
  bool said = false;
  for (const std::string& row : run.Text("notice"))
    said = said || row.find("Out of memory") != std::string::npos;
  EXPECT_TRUE(said);
  EXPECT_EQ(run.Row("back", 0), "mode 13h");
}

}  // namespace
