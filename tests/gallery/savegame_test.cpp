// The last page of the game review (menu entry 8) copies the saved game "Zephr2.dat" to
// "SQ5SAV.ZIP" through the command interpreter, every time Down lands on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gallery_support.h"
#include "scenario.h"

namespace {

using gallery_test::Energy;
using gallery_test::OpenEntry;
using scenario::Magazine;

constexpr int kGameReview = 7;  // Downs from entry 1 to entry 8

// Page 1 opens at 0.1 s; Down at 0.4, 0.6 and 0.8 s turns to pages 2, 3 and 4.
std::string ToLastPage() {
  return OpenEntry(kGameReview) + "key Down\nwait 200\nkey Down\nwait 200\nkey Down\nwait 300\n";
}

// Pixels in the BIOS's grey (colour 7) on the top text row of the graphics screen, where the
// interpreter's messages land; the page drawn again wipes them.
int MessagePixels(const std::vector<uint8_t>& bin) {
  int n = 0;
  for (int i = 0; i < 320 * 8 && i < static_cast<int>(bin.size()); ++i) n += bin[i] == 7;
  return n;
}

// The rows of the page's two lines: "DECOMPRESSING..." at y 20 and the file's line at y 40.
std::vector<uint8_t> PageLines(const std::vector<uint8_t>& bin) {
  std::vector<uint8_t> out;
  for (int y : {20, 21, 22, 23, 24, 25, 40, 41, 42, 43, 44, 45})
    out.insert(out.end(), bin.begin() + y * 320, bin.begin() + (y + 1) * 320);
  return out;
}

TEST(SavedGame, EveryDownOntoTheLastPageCopiesItAgain) {
  scenario::Options o;
  o.extraFiles = {{"SQ5SAV.ZIP", "an older saved game"}};
  Magazine run(ToLastPage() +
                   "shot first\nkey Down\nwait 300\nshot again\nkey Up\nwait 300\n"
                   "shot back\nkey Down\nwait 300\nshot forth\n",
               o);
  ASSERT_EQ(run.exitCode(), 124) << run.stderrText();
  std::string saved = scenario::ReadFile(std::string(ZEPHYR_DISK) + "/Zephr2.dat");
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(scenario::ReadFile(run.folder() + "/SQ5SAV.ZIP"), saved);
  // The first copy's "1 file(s) copied"; page 3 drawn over it; each return to page 4 copies
  // and says so again.
  int once = MessagePixels(run.Bin("first"));
  EXPECT_GT(once, 20);
  EXPECT_EQ(MessagePixels(run.Bin("again")), once);
  EXPECT_EQ(MessagePixels(run.Bin("back")), 0);
  EXPECT_EQ(MessagePixels(run.Bin("forth")), once);
  EXPECT_EQ(run.Bin("first"), run.Bin("again"));
}

TEST(SavedGame, WithoutTheDataFileThePageStillShowsAndTheMusicPlaysOn) {
  Magazine with(ToLastPage() + "shot page\n");
  scenario::Options o;
  o.diskFiles = {"MUSIC.mod", "MUSIC2.mod", "picture.pal", "Zephr1.dat"};
  o.wav = true;
  Magazine without(ToLastPage() + "shot page\nwait 1000\n", o);
  ASSERT_EQ(without.exitCode(), 124) << without.stderrText();
  EXPECT_FALSE(without.HasFile("SQ5SAV.ZIP"));
  EXPECT_EQ(PageLines(without.Bin("page")), PageLines(with.Bin("page")));
  // The interpreter did start: it reports the missing file instead of the copy.
  EXPECT_GT(MessagePixels(without.Bin("page")), 20);
  EXPECT_NE(MessagePixels(without.Bin("page")), MessagePixels(with.Bin("page")));
  std::vector<int16_t> wav = without.Wav();
  EXPECT_GT(Energy(wav, 1.2, 2.0), 1e4);
}

TEST(SavedGame, WithoutAnInterpreterNothingIsCopiedAndTheMusicStops) {
  scenario::Options o;
  o.environment = {"ZEPHYR_NO_COMMAND_COM=1"};
  o.wav = true;
  Magazine run(ToLastPage() + "shot page\nwait 1000\n", o);
  ASSERT_EQ(run.exitCode(), 124) << run.stderrText();
  EXPECT_FALSE(run.HasFile("SQ5SAV.ZIP"));
  EXPECT_EQ(MessagePixels(run.Bin("page")), 0);
  std::vector<int16_t> wav = run.Wav();
  EXPECT_GT(Energy(wav, 0.1, 0.7), 1e4);  // the tune while the review is read
  EXPECT_EQ(Energy(wav, 1.0, 2.0), 0.0);  // and none once the copy failed at 0.8 s
}

}  // namespace
