// A gallery visit over a hostile folder and a hostile archive leaves the folder as it was,
// however the visit ends. The folder holds links planted to lead the extraction outside it
// (a link to a file outside, a dangling link, a hard link, a link to a folder outside) and
// the archive names them, names the magazine's own files, the archive itself, names DOS
// cannot store and names DOS shortens onto each other; every question is answered yes. A
// checksummed listing of the folder (every entry's kind, inode, size and content, a link's
// target) and of the folder outside it are taken before the run and compared after it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "gallery_support.h"
#include "scenario.h"
#include "tools/zpack/zip_writer.h"

namespace {
namespace fs = std::filesystem;
using gallery_test::OpenEntry;
using scenario::Magazine;

constexpr int kAnsiEntry = 4;

constexpr auto Listing = scenario::ChecksummedListing;

zpack::Member Stored(const std::string& name, const std::string& text, int method = 0) {
  zpack::Member m;
  m.name = name;
  m.method = method;
  m.data.assign(text.begin(), text.end());
  return m;
}

const std::string kArt = "\x1b[2J\x1b[1;35mTHE ARCHIVE'S PIECE\x1b[0m\r\n";

// Members that try every way out of the folder, and seven that ask before they overwrite
// (ZEPHYR.ANS, DANGLE.ANS, HARD.TXT, picture.pal, Zephr1.dat and the second and third long
// names).
std::vector<uint8_t> HostileArchive(bool damagedAtTheEnd) {
  std::vector<zpack::Member> members = {
      Stored("ZEPHYR.ANS", kArt),
      Stored("DANGLE.ANS", kArt, 1),
      Stored("HARD.TXT", "written over a hard link\r\n"),
      Stored("picture.pal", std::string(768, '\x3f'), 2),
      Stored("LONGNAME12.ANS", kArt),
      Stored("LONGNAME13.ANS", kArt, 1),
      Stored("x.ansi", kArt),
      Stored("A B.ANS", kArt),
      Stored("TWO.DOTS.ANS", kArt),
      Stored("WILD*.ANS", kArt),
      Stored("Zephr1.dat", "the archive written over itself"),
      Stored("LONGNAME14.ANS", kArt, 3),
      Stored("LINKDIR/PWN.TXT", "through a folder link"),
      Stored("CON.ANS", kArt),  // DOS's console, never a file
  };
  std::vector<uint8_t> zip = zpack::BuildArchive(members);
  if (damagedAtTheEnd) {
    // Junk where the next local header should be: the extractor's fatal stop.
    const uint8_t central[] = {'P', 'K', 1, 2};
    auto at = std::search(zip.begin(), zip.end(), central, central + 4);
    zip.insert(at, {'J', 'U', 'N', 'K'});
  }
  return zip;
}

struct VisitEnd {
  const char* name;
  const char* ending;  // script lines once the first piece is on show
  int exitCode;
  bool damaged = false;
  bool killed = false;  // the clean-up is left to the next start
};

// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const VisitEnd& c, std::ostream* os) {
  *os << c.name;
}

class HostileVisit : public testing::TestWithParam<VisitEnd> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zephyr-outside-XXXXXX";
    outside_ = mkdtemp(pattern);
    scenario::WriteFile(outside_ + "/victim.txt", "precious");
    scenario::WriteFile(outside_ + "/hard.txt", "linked from inside");
  }
  void TearDown() override { fs::remove_all(outside_); }
  std::string outside_;
};

TEST_P(HostileVisit, LeavesTheFolderAsItWasAndWritesNothingOutside) {
  const VisitEnd& end = GetParam();
  std::vector<uint8_t> zip = HostileArchive(end.damaged);
  std::map<std::string, std::string> before, outsideBefore;
  scenario::Options o;
  o.extraFiles = {{"Zephr1.dat", std::string(zip.begin(), zip.end())}};
  o.prepare = [&](const std::string& folder) {
    fs::create_symlink(outside_ + "/victim.txt", folder + "/ZEPHYR.ANS");
    fs::create_symlink(outside_ + "/created.ans", folder + "/DANGLE.ANS");
    fs::create_hard_link(outside_ + "/hard.txt", folder + "/HARD.TXT");
    fs::create_directory_symlink(outside_, folder + "/LINKDIR");
    before = Listing(folder);
    outsideBefore = Listing(outside_);
  };
  std::string script =
      OpenEntry(kAnsiEntry) + "type y\\n\nwait 300\ntype yyyyyyy\nwait 1500\nshot shown\n";
  Magazine run(script + end.ending, o);
  EXPECT_EQ(run.exitCode(), end.exitCode) << run.stderrText();
  EXPECT_EQ(Listing(outside_), outsideBefore);
  if (end.killed) {
    // Killed in the middle of the visit: what it unpacked is there under the names DOS gives,
    // and nothing under a name DOS cannot store.
    std::map<std::string, std::string> middle = Listing(run.folder());
    EXPECT_NE(middle, before);
    for (const char* name : {"LONGNAME.ANS", "X.ANS", ".zephyr-undo/journal"})
      EXPECT_EQ(middle.count(name), 1u) << name;
    for (const char* name : {"LONGNAME12.ANS", "x.ansi", "X.ANSI", "A B.ANS", "TWO.DOTS.ANS",
                             "TWO.DOT", "WILD*.ANS", "WILD.ANS", "CON.ANS"})
      EXPECT_EQ(middle.count(name), 0u) << name;
    run.RunAgain("wait 200\n");  // the next start, left at the set-up screen
    EXPECT_EQ(run.exitCode(), 124) << run.stderrText();
  }
  EXPECT_EQ(Listing(run.folder()), before);
  EXPECT_EQ(Listing(outside_), outsideBefore);
  EXPECT_FALSE(fs::exists(outside_ + "/created.ans"));
  EXPECT_FALSE(fs::exists(outside_ + "/PWN.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    Endings, HostileVisit,
    testing::Values(
        // Four pieces are shown: ZEPHYR.ANS and DANGLE.ANS in place of the links, LONGNAME.ANS
        // and X.ANS under the names DOS gives them.
        VisitEnd{"Normal",
                 "key Space\nwait 600\nkey Space\nwait 600\nkey Space\nwait 600\n"
                 "key Space\nwait 600\nshot menu\n",
                 124},
        VisitEnd{"CtrlBreak", "key Ctrl+Break\nwait 1000\n", 255},
        VisitEnd{"Sigterm", "signal TERM\nwait 1000\n", 255},
        VisitEnd{"SighupAsWhenTheTerminalCloses", "signal HUP\nwait 1000\n", 255},
        VisitEnd{"Sigint", "signal INT\nwait 1000\n", 255},
        VisitEnd{"FatalStopOfTheExtractor", "wait 1000\n", 0, true},
        VisitEnd{"SigkillThenTheNextStart", "signal KILL\nwait 1000\n", 128 + 9, false, true}),
    [](const testing::TestParamInfo<VisitEnd>& info) { return info.param.name; });

// The journal's name taken by a link planted to a folder outside: the visit cannot keep its
// journal, so it creates and replaces nothing, and the link stays as it was.
TEST(HostileVisitJournal, APlantedJournalNameLetsTheVisitChangeNothing) {
  char pattern[] = "/tmp/zephyr-outside-XXXXXX";
  std::string outside = mkdtemp(pattern);
  scenario::WriteFile(outside + "/victim.txt", "precious");
  std::vector<uint8_t> zip = HostileArchive(false);
  std::map<std::string, std::string> before, outsideBefore;
  scenario::Options o;
  o.extraFiles = {{"Zephr1.dat", std::string(zip.begin(), zip.end())}};
  o.prepare = [&](const std::string& folder) {
    fs::create_directory_symlink(outside, folder + "/.zephyr-undo");
    fs::create_symlink(outside + "/victim.txt", folder + "/ZEPHYR.ANS");
    before = Listing(folder);
    outsideBefore = Listing(outside);
  };
  Magazine run(
      OpenEntry(kAnsiEntry) + "type y\\n\nwait 300\ntype yy\nwait 200\nshot end\nwait 1500\n", o);
  EXPECT_EQ(run.exitCode(), 124) << run.stderrText();
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += run.Row("end", row) + "\n";
  EXPECT_NE(screen.find("Could not open output file picture.pal!"), std::string::npos) << screen;
  EXPECT_EQ(Listing(run.folder()), before);
  EXPECT_EQ(Listing(outside), outsideBefore);
  fs::remove_all(outside);
}

std::string Screen(const Magazine& run, const std::string& shot) {
  std::string screen;
  for (int row = 1; row <= 25; ++row) screen += run.Row(shot, row) + "\n";
  return screen;
}

// What the extraction says, question by question: two long names that DOS shortens to one
// meet the overwrite question, the names DOS cannot store are reported and skipped, and the
// archive itself is refused although the question was answered yes.
TEST(HostileVisitScreens, ShortenedNamesMeetTheQuestionAndRefusedNamesAreReported) {
  std::vector<uint8_t> zip = HostileArchive(false);
  scenario::Options o;
  o.extraFiles = {{"Zephr1.dat", std::string(zip.begin(), zip.end())}};
  Magazine run(OpenEntry(kAnsiEntry) +
                   "type y\\n\nwait 300\ntype y\nwait 100\nshot long\ntype y\nwait 100\n"
                   "shot self\ntype y\nwait 100\nshot denied\ntype y\nwait 1000\n",
               o);
  ASSERT_EQ(run.exitCode(), 124) << run.stderrText();
  std::string long13 = Screen(run, "long"), self = Screen(run, "self"),
              denied = Screen(run, "denied");
  EXPECT_NE(long13.find("LONGNAME13.ANS already exists.  Overwrite (Y/N)?"), std::string::npos)
      << long13;
  // The magazine writes each member's lines over the last one's: the last refused name shows.
  EXPECT_NE(self.find("Could not open output file WILD*.ANS!"), std::string::npos) << self;
  EXPECT_NE(self.find("Zephr1.dat already exists.  Overwrite (Y/N)?"), std::string::npos);
  EXPECT_NE(denied.find("Access Denied"), std::string::npos) << denied;
  EXPECT_NE(denied.find("Could not open output file Zephr1.dat!"), std::string::npos) << denied;
  EXPECT_NE(denied.find("LONGNAME14.ANS already exists.  Overwrite (Y/N)?"), std::string::npos);
}

// The saved-game page copies onto a planted link by replacing the link, never through it.
TEST(SavedGameCopy, ReplacesAPlantedLinkInsteadOfWritingThroughIt) {
  char pattern[] = "/tmp/zephyr-outside-XXXXXX";
  std::string outside = mkdtemp(pattern);
  scenario::WriteFile(outside + "/victim.txt", "precious");
  scenario::Options o;
  o.prepare = [&](const std::string& folder) {
    fs::create_symlink(outside + "/victim.txt", folder + "/SQ5SAV.ZIP");
  };
  Magazine run(OpenEntry(7) + "key Down\nwait 200\nkey Down\nwait 200\nkey Down\nwait 300\n", o);
  EXPECT_EQ(run.exitCode(), 124) << run.stderrText();
  EXPECT_EQ(scenario::ReadFile(outside + "/victim.txt"), "precious");
  EXPECT_FALSE(fs::is_symlink(run.folder() + "/SQ5SAV.ZIP"));
  EXPECT_EQ(scenario::ReadFile(run.folder() + "/SQ5SAV.ZIP"),
            scenario::ReadFile(std::string(ZEPHYR_DISK) + "/Zephr2.dat"));
  fs::remove_all(outside);
}

}  // namespace
