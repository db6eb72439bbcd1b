// Screens after other screens: once a gallery visit has unpacked the archive, every later
// prompt, greets line and credit must look as it does in a fresh run, whatever the order in
// which the reader went through the magazine.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "gallery_support.h"
#include "scenario.h"

namespace {

using gallery_test::SourceNames;
using scenario::Magazine;

// A reader's path through the menu, written as a script. The menu keeps its selection from
// one entry to the next, so each step moves from where the last one left it.
class Path {
 public:
  // The silent set-up, and the advertisement (on the 99th pass, about two seconds in) seen
  // and dismissed first, so that it never breaks into what follows.
  Path() : script_("type 3\\n\nwait 2500\nkey Space\nwait 600\n") {}
  // The silent set-up alone: the advertisement is still to come.
  explicit Path(int menuMs) : script_("type 3\\n\nwait " + std::to_string(menuMs) + "\n") {}

  Path& AnsiGallery() { return Gallery(5, SourceNames("ANS").size()); }
  Path& ReviewGallery() { return Gallery(7, SourceNames("TXT").size()); }
  // Opens a gallery, takes a shot of its question and answers no.
  Path& AnsiQuestion(const std::string& shot) { return Question(5, shot); }
  Path& ReviewQuestion(const std::string& shot) { return Question(7, shot); }
  Path& Editorial() {
    MoveTo(1);
    script_ += "key Enter\nwait 300\nkey Esc\nwait 300\n";
    return *this;
  }
  // The game review to its last page, which copies the saved game through the command
  // interpreter.
  Path& SavedGame() {
    MoveTo(8);
    script_ += "key Enter\nwait 300\n";
    for (int i = 0; i < 4; ++i) script_ += "key Down\nwait 100\n";
    script_ += "key Esc\nwait 300\n";
    return *this;
  }
  Path& Greets(const std::string& shot) {
    MoveTo(10);
    script_ += "key Enter\nwait 800\nshot " + shot + "\nkey Esc\nwait 800\n";
    return *this;
  }
  // Esc in the menu: the credits, then the end (the "exit" shot).
  Path& SignOff() {
    script_ += "key Esc\nwait 2000\n";
    return *this;
  }
  const std::string& script() const { return script_; }

 private:
  void MoveTo(int entry) {
    for (; at_ != entry; at_ = at_ % 10 + 1) script_ += "key Down\nwait 30\n";
  }
  Path& Gallery(int entry, size_t files) {
    MoveTo(entry);
    script_ += "key Enter\nwait 300\ntype y\\n\nwait 1000\n";
    for (size_t i = 0; i < files; ++i) script_ += "key Space\nwait 600\n";
    return *this;
  }
  Path& Question(int entry, const std::string& shot) {
    MoveTo(entry);
    script_ += "key Enter\nwait 300\nshot " + shot + "\ntype n\\n\nwait 300\n";
    return *this;
  }

  std::string script_;
  int at_ = 1;
};

uint8_t Attribute(const std::vector<uint8_t>& cells, int row, int column) {
  return cells[((row - 1) * 80 + column - 1) * 2 + 1];
}

// What a text screen looks like to the reader, cell by cell: a blank shows only its
// background, so the foreground of blanks does not count.
std::vector<int> Looks(const std::vector<uint8_t>& cells) {
  std::vector<int> looks;
  for (size_t i = 0; i + 1 < cells.size(); i += 2) {
    uint8_t ch = cells[i], attribute = cells[i + 1];
    bool blank = ch == ' ' || ch == 0 || ch == 0xFF;
    looks.push_back(ch << 8 | (blank ? attribute & 0xF0 : attribute));
  }
  return looks;
}

// The first written cell whose colour cannot be told from its background; empty when every
// character can be read.
std::string FirstUnreadable(const std::vector<uint8_t>& cells) {
  for (size_t i = 0; i + 1 < cells.size(); i += 2) {
    uint8_t ch = cells[i], attribute = cells[i + 1];
    if (ch == ' ' || ch == 0 || ch == 0xFF) continue;
    if ((attribute & 0x0F) == ((attribute >> 4) & 0x07))
      return "row " + std::to_string(i / 160 + 1) + " column " + std::to_string(i % 160 / 2 + 1);
  }
  return "";
}

// The shots of a run that never unpacked anything: what every screen must look like.
const Magazine& Fresh() {
  static const Magazine run(
      Path().AnsiQuestion("ansi").ReviewQuestion("reviews").Greets("greets").SignOff().script());
  return run;
}

TEST(AfterAVisit, TheReviewsQuestionAfterGalleryArticleReviewsIsTheFreshOne) {
  Magazine visited(Path().AnsiGallery().Editorial().ReviewQuestion("question").script());
  Magazine fresh(Path().Editorial().ReviewQuestion("question").script());
  ASSERT_EQ(visited.exitCode(), 124) << visited.stderrText();
  ASSERT_EQ(visited.Row("question", 0), "mode 03h");
  std::vector<uint8_t> shown = visited.Bin("question");
  ASSERT_EQ(shown.size(), 4000u);
  EXPECT_EQ(shown, fresh.Bin("question"));
  // The question in white, as the gallery sets it before writing.
  EXPECT_NE(visited.Row("question", 2).find("DeCompress Reviews's on to Drive?"),
            std::string::npos);
  EXPECT_EQ(Attribute(shown, 2, 10) & 0x0F, 15);
  EXPECT_EQ(Attribute(shown, 3, 33) & 0x0F, 15);  // "Y/N?"
}

// Lines 1 and 2 are drawn in register 15, which the fade has made black, as in a fresh run;
// lines 3 to 13 show in the blue ramp.
TEST(AfterAVisit, TheGreetsAreTheFreshOnes) {
  Magazine visited(Path().AnsiGallery().Greets("greets").script());
  ASSERT_EQ(visited.exitCode(), 124) << visited.stderrText();
  ASSERT_EQ(visited.Row("greets", 0), "mode 13h");
  std::vector<uint8_t> shown = visited.Bin("greets");
  ASSERT_EQ(shown.size(), 64000u + 768u);
  EXPECT_EQ(shown, Fresh().Bin("greets"));
  int lit = 0;
  for (int y = 16; y < 13 * 8; ++y)
    for (int x = 0; x < 320; ++x) lit += shown[y * 320 + x] >= 137 && shown[y * 320 + x] <= 143;
  EXPECT_GT(lit, 500);
}

struct Order {
  const char* name;
  Path path;
};

void PrintTo(const Order& order, std::ostream* os) {
  *os << order.name;
}

class AnyOrder : public testing::TestWithParam<Order> {};

// Each path ends with the galleries' questions, the greets and the credits; each of them
// must look as in the fresh run, and every text screen on the way must be readable.
TEST_P(AnyOrder, LeavesTheLaterScreensAsInAFreshRun) {
  Path path = GetParam().path;
  path.AnsiQuestion("ansi").ReviewQuestion("reviews").Greets("greets").SignOff();
  Magazine run(path.script());
  ASSERT_EQ(run.exitCode(), 0) << run.stderrText();
  for (const char* shot : {"ansi", "reviews", "exit"}) {
    SCOPED_TRACE(shot);
    ASSERT_EQ(run.Row(shot, 0), "mode 03h");
    EXPECT_EQ(FirstUnreadable(run.Bin(shot)), "");
    EXPECT_EQ(Looks(run.Bin(shot)), Looks(Fresh().Bin(shot)));
  }
  EXPECT_EQ(run.Bin("greets"), Fresh().Bin("greets"));
}

INSTANTIATE_TEST_SUITE_P(
    Visits, AnyOrder,
    testing::Values(Order{"AnsiGallery", Path().AnsiGallery()},
                    Order{"ReviewGallery", Path().ReviewGallery()},
                    Order{"AnsiThenEditorial", Path().AnsiGallery().Editorial()},
                    Order{"ReviewsThenSavedGame", Path().ReviewGallery().SavedGame()},
                    Order{"GreetsBetweenTheGalleries",
                          Path().AnsiGallery().Greets("first").ReviewGallery()},
                    Order{"BothGalleriesTwice", Path()
                                                    .ReviewGallery()
                                                    .Editorial()
                                                    .AnsiGallery()
                                                    .AnsiGallery()
                                                    .SavedGame()
                                                    .ReviewGallery()}),
    [](const testing::TestParamInfo<Order>& info) { return info.param.name; });

// The advertisement comes on the 99th pass of the menu, here after a visit and an article
// page: its blinking prompt on row 25 is readable at every step of its cycle.
TEST(AfterAVisit, TheAdvertisementPromptIsReadable) {
  std::string script = Path(100).AnsiGallery().Editorial().script() + "wait 2000\n";
  for (int i = 0; i < 4; ++i) script += "shot advert" + std::to_string(i) + "\nwait 100\n";
  Magazine run(script);
  ASSERT_EQ(run.exitCode(), 124) << run.stderrText();
  for (int i = 0; i < 4; ++i) {
    std::string shot = "advert" + std::to_string(i);
    ASSERT_EQ(run.Row(shot, 0), "mode 03h");
    EXPECT_EQ(scenario::Cells(run.Row(shot, 25), 36, 12), "DiSPLAY DONE");
    std::vector<uint8_t> cells = run.Bin(shot);
    for (int column = 35; column <= 48; ++column) {
      uint8_t a = Attribute(cells, 25, column);
      EXPECT_NE(a & 0x0F, (a >> 4) & 7) << shot << " column " << column;
    }
  }
}

}  // namespace
