// Articles, the greets screen and the palettes through the headless host.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "articles/catalogue.h"
#include "assets/assets.h"
#include "scenario.h"

namespace {

using scenario::Magazine;

// Builds the script that answers the start-up question and opens a menu entry. The cursor starts
// on entry 1, so entry 8 takes seven Downs and entry 1 takes none. In the typed answer the
// backslash and n are script text, while the real newline after them ends the script line.
std::string OpenEntry(int entry, const std::string& answer = "3") {
  std::string script = "type " + answer + "\\n\nwait 40\n";
  for (int i = 1; i < entry; ++i) script += "key Down\nwait 30\n";
  return script + "key Enter\nwait 200\n";
}

// Needs a graphics shot: its first 64,000 bytes are 320 by 200 pixels, one register number each. A
// text shot has only 4,000 bytes, so check the mode first when it is in doubt.
std::vector<uint8_t> Pixels(const std::vector<uint8_t>& bin) {
  return std::vector<uint8_t>(bin.begin(), bin.begin() + 64000);
}

// The 768 bytes after the pixels are 256 registers of red, green and blue, so register n starts at
// 64000 + 3 * n.
std::vector<uint8_t> Colours(const std::vector<uint8_t>& bin) {
  return std::vector<uint8_t>(bin.begin() + 64000, bin.end());
}

std::vector<uint8_t> PictureFile(const Magazine& run) {
  std::string bytes = scenario::ReadFile(run.folder() + "/picture.pal");
  return std::vector<uint8_t>(bytes.begin(), bytes.begin() + 768);
}

// Three Downs go from page 1 to page 4 and the fourth has nowhere to go, which page4again shows.
// Of the four Ups the first three lead back to page 1 and the last must change nothing.
TEST(Articles, TheGameReviewPagesToItsEndAndBack) {
  Magazine run(OpenEntry(8) +
               "shot page1\nkey Down\nwait 100\nshot page2\nkey Down\nwait 100\nshot page3\n"
               "key Down\nwait 300\nshot page4\nkey Down\nwait 300\nshot page4again\n"
               "key Up Up Up Up\nwait 300\nshot back\nkey Esc\nwait 100\nshot menu\n");
  std::vector<std::vector<uint8_t>> pages;
  for (const char* p : {"page1", "page2", "page3", "page4"}) {
    ASSERT_EQ(run.Row(p, 0), "mode 13h") << p;
    pages.push_back(Pixels(run.Bin(p)));
    // The article's own colours come from "picture.pal".
    EXPECT_EQ(Colours(run.Bin(p)), PictureFile(run)) << p;
  }
  // A set drops equal pictures, so a size of 4 means that each Down really turned the page.
  EXPECT_EQ(std::set<std::vector<uint8_t>>(pages.begin(), pages.end()).size(), 4u);
  EXPECT_EQ(Pixels(run.Bin("back")), pages[0]);
  // The last page shows only its two lines (slots 1 and 3): rows 20-25 and 40-45 have text.
  auto textRows = [&](const std::vector<uint8_t>& px) {
    std::set<int> rows;
    // The scan starts at row 23, so of the first line only rows 23 to 25 can enter the set.
    for (int y = 23; y < 150; ++y)
      for (int x = 10; x < 226; ++x)
        if (px[y * 320 + x] >= 35 && px[y * 320 + x] <= 37) rows.insert(y);
    return rows;
  };
  std::set<int> rows = textRows(pages[3]);
  // Without this check a page with no text at all would pass the loop below.
  ASSERT_FALSE(rows.empty());
  for (int y : rows) EXPECT_TRUE((y >= 20 && y <= 25) || (y >= 40 && y <= 45)) << y;
  EXPECT_EQ(Pixels(run.Bin("page4again")), pages[3]);
  // Esc: the menu in the built-in palette.
  std::vector<uint8_t> menu = run.Bin("menu");
  EXPECT_EQ(Colours(menu),
            std::vector<uint8_t>(assets::kBuiltInPalette, assets::kBuiltInPalette + 768));
  // Columns 125 to 175 are left out because the menu's arrow moves there and its place depends on
  // the moment of the shot.
  int differing = 0;
  for (int i = 0; i < 64000; ++i)
    if (menu[i] != assets::kMenuPicture[i] && (i % 320 < 125 || i % 320 > 175)) ++differing;
  EXPECT_EQ(differing, 0);
}

// Five Downs sent in one go must end on the same page as five sent 100 ms apart. Esc and Enter
// between the two halves reopen the same entry from its first page.
TEST(Articles, KeysTypedAheadTurnOnePageEach) {
  Magazine run(OpenEntry(2) +
               "key Down Down Down Down Down\nwait 300\nshot ahead\nkey Esc\nwait 100\n" +
               "key Enter\nwait 200\nkey Down\nwait 100\nkey Down\nwait 100\nkey Down\nwait 100\n"
               "key Down\nwait 100\nkey Down\nwait 300\nshot stepped\n");
  EXPECT_EQ(Pixels(run.Bin("ahead")), Pixels(run.Bin("stepped")));
}

TEST(Articles, OnlyEscLeavesAndTheNextOpeningStartsOnPageOne) {
  Magazine run(
      OpenEntry(1) +
      "shot first\nkey Down\nwait 100\nkey x Enter Space Left Right PgUp PgDn\n"
      "wait 300\nshot second\nclick 400 10\nwait 300\nshot stillsecond\nkey Esc\nwait 100\n"
      "key Enter\nwait 300\nshot again\n");
  // Proves that Down left page 1; otherwise the comparison with the reopened article would show
  // nothing.
  EXPECT_NE(Pixels(run.Bin("first")), Pixels(run.Bin("second")));
  EXPECT_EQ(Pixels(run.Bin("second")), Pixels(run.Bin("stillsecond")));
  EXPECT_EQ(Pixels(run.Bin("again")), Pixels(run.Bin("first")));
}

// No picture.pal at all gives code 2, and one of 767 bytes, a single byte short, gives code 100.
TEST(Articles, AMissingOrShortPaletteFileEndsWithTheRuntimeError) {
  struct Case {
    std::string pal;
    bool present;
    int code;
  } cases[] = {{"", false, 2}, {std::string(767, '\x10'), true, 100}};
  for (const Case& c : cases) {
    scenario::Options o;
    // Replaces the default list so that picture.pal is on the disk only when the case supplies it.
    o.diskFiles = {"MUSIC.mod", "MUSIC2.mod"};
    if (c.present) o.extraFiles = {{"picture.pal", c.pal}};
    Magazine run(OpenEntry(1), o);
    EXPECT_EQ(run.exitCode(), c.code) << run.stderrText();
    // The message pads the code to three digits, so exit code 2 is looked for as 002.
    EXPECT_NE(run.stderrText().find("Runtime error " + std::string(c.code == 2 ? "002" : "100")),
              std::string::npos);
    EXPECT_EQ(run.Row("exit", 0), "mode 13h");
  }
}

TEST(Articles, APaletteFileLongerThan768BytesUsesTheFirst768) {
  std::string pal(1000, '\x3F');
  // The values stay within 0 to 63 and show where reading began: the file's last 768 bytes would
  // start at offset 232 with 40 instead of 0.
  for (int i = 0; i < 768; ++i) pal[i] = static_cast<char>(i % 64);
  scenario::Options o;
  o.diskFiles = {"MUSIC.mod", "MUSIC2.mod"};
  o.extraFiles = {{"picture.pal", pal}};
  Magazine run(OpenEntry(1) + "shot page\n", o);
  std::vector<uint8_t> colours = Colours(run.Bin("page"));
  for (int i = 0; i < 768; ++i) ASSERT_EQ(colours[i], i % 64) << i;
}

// Greets: the fade, the thirteen lines in their registers, the way back.
TEST(Greets, FadesOutWritesTheLinesInTheBlueRampAndFadesBackIn) {
  // Up on the first entry wraps to the last one, the greets. No wait follows Enter, so the shots
  // start before the fade has got far.
  std::string script = "type 3\\n\nwait 40\nkey Up\nwait 30\nkey Enter\n";
  // A shot every 10 ms sees each 20 ms step about twice, and 70 of them outlast the 26 values of
  // the fade.
  for (int i = 0; i < 70; ++i) script += "wait 10\nshot f" + std::to_string(i) + "\n";
  script +=
      "key Up Down x\nwait 100\nshot lines\nkey Esc\nwait 100\nshot dark\nwait 700\nshot back\n";
  Magazine run(script);
  // Register 15 (63, 63, 63) fades through these values, one load every 20 ms.
  std::vector<int> seen;
  for (int i = 0; i < 70; ++i) {
    int red = run.Bin("f" + std::to_string(i))[64000 + 15 * 3];
    // Repeats are dropped, so the list holds each step once however many shots fell on it.
    if (seen.empty() || seen.back() != red) seen.push_back(red);
  }
  // Step k is 63 * (25 - k) / 25 rounded to the nearest whole number: step 2 is 57.96, hence 58.
  std::vector<int> fade = {63, 60, 58, 55, 53, 50, 48, 45, 43, 40, 38, 35, 33,
                           30, 28, 25, 23, 20, 18, 15, 13, 10, 8,  5,  3,  0};
  EXPECT_EQ(seen, fade);

  std::vector<uint8_t> lines = run.Bin("lines");
  auto registersOfLine = [&](int line) {
    std::set<int> regs;
    for (int y = 8 * (line - 1); y < 8 * line; ++y)
      for (int x = 0; x < 320; ++x)
        if (lines[y * 320 + x]) regs.insert(lines[y * 320 + x]);
    return regs;
  };
  int expected[13] = {15, 15, 137, 138, 139, 140, 141, 142, 143, 0, 141, 141, 140};
  for (int line = 1; line <= 13; ++line) {
    std::set<int> regs = registersOfLine(line);
    if (expected[line - 1] == 0) {
      EXPECT_TRUE(regs.empty()) << "line " << line;
    } else {
      EXPECT_EQ(regs, std::set<int>{expected[line - 1]}) << "line " << line;
    }
  }
  // Registers 0-63 are black; 64-255 keep the built-in palette.
  for (int i = 0; i < 192; ++i) ASSERT_EQ(lines[64000 + i], 0) << i;
  for (int i = 192; i < 768; ++i) ASSERT_EQ(lines[64000 + i], assets::kBuiltInPalette[i]) << i;

  // Esc first clears the picture; the built-in colours are only expected in the shot 700 ms later.
  std::vector<uint8_t> dark = run.Bin("dark");
  for (int i = 0; i < 64000; ++i) ASSERT_EQ(dark[i], 0);
  std::vector<uint8_t> back = run.Bin("back");
  EXPECT_EQ(Colours(back),
            std::vector<uint8_t>(assets::kBuiltInPalette, assets::kBuiltInPalette + 768));
}

}  // namespace
