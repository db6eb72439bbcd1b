// The ANSI-art and review galleries (menu entries 5 and 7) through the real magazine: the
// question, the unpacking, each file typed by the command interpreter with the prompt after
// it, and a folder left as it was found.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "gallery_support.h"
#include "scenario.h"
#include "tools/zpack/zip_writer.h"

namespace {

using gallery_test::DiskListing;
using gallery_test::FirstDifference;
using gallery_test::OpenEntry;
using gallery_test::ReadSource;
using gallery_test::SourceNames;
using gallery_test::TypedScreen;
using scenario::Cells;
using scenario::Magazine;

constexpr int kAnsiEntry = 4;    // Downs from entry 1 to entry 5
constexpr int kReviewEntry = 6;  // to entry 7

const std::vector<std::string> kDiskWithoutArchive = {"MUSIC.mod", "MUSIC2.mod", "picture.pal",
                                                      "Zephr2.dat"};

// Answers "y", then takes a shot of every file shown and presses a key after it.
std::string VisitAll(int downs, size_t files, const std::string& answer = "type y\\n\n") {
  std::string script = OpenEntry(downs) + "shot prompt\n" + answer + "wait 1000\n";
  for (size_t i = 1; i <= files; ++i)
    script += "shot file" + std::to_string(i) + "\nkey Space\nwait 600\n";
  return script + "shot menu\n";
}

struct Kind {
  const char* name;
  int downs;
  const char* extension;
  const char* subject;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const Kind& c, std::ostream* os) {
  *os << c.name;
}

class BothGalleries : public testing::TestWithParam<Kind> {};

TEST_P(BothGalleries, TypeEveryFileWithThePromptAfterItAndLeaveTheFolderAsItWas) {
  const Kind& kind = GetParam();
  std::vector<std::string> names = SourceNames(kind.extension);
  ASSERT_GE(names.size(), 4u);
  Magazine run(VisitAll(kind.downs, names.size()));
  ASSERT_EQ(run.exitCode(), 124) << run.stderrText();

  EXPECT_EQ(run.Row("prompt", 0), "mode 03h");
  EXPECT_NE(run.Row("prompt", 1).find(std::string(kind.subject) + " Are Compressed to Save Space"),
            std::string::npos);
  EXPECT_NE(run.Row("prompt", 2).find("DeCompress " + std::string(kind.subject) + " on to Drive?"),
            std::string::npos);
  EXPECT_EQ(Cells(run.Row("prompt", 3), 33, 4), "Y/N?");

  for (size_t i = 0; i < names.size(); ++i) {
    std::string shot = "file" + std::to_string(i + 1);
    SCOPED_TRACE(names[i]);
    ASSERT_EQ(run.Row(shot, 0), "mode 03h");
    EXPECT_EQ(FirstDifference(run.Bin(shot), TypedScreen(ReadSource(names[i]))), "");
    EXPECT_EQ(Cells(run.Row(shot, 25), 36, 12), "DiSPLAY DONE");
  }
  EXPECT_EQ(run.Row("menu", 0), "mode 13h");
  EXPECT_EQ(run.FolderListing(), DiskListing({"*"}));
}

INSTANTIATE_TEST_SUITE_P(Entries, BothGalleries,
                         testing::Values(Kind{"Ansi", kAnsiEntry, "ANS", "ANSi's"},
                                         Kind{"Reviews", kReviewEntry, "TXT", "Reviews's"}),
                         [](const testing::TestParamInfo<Kind>& info) { return info.param.name; });

// A few cells of the pieces checked by eye against the drawings: each artist signs the last
// row, row 24, and the titles above the pictures stay on the screen.
TEST(AnsiGallery, EachPieceEndsWithItsSignatureOnRow24) {
  const std::map<std::string, std::string> signatures = {
      {"LAMPLIT.ANS", "juniper"}, {"MOTHLITE.ANS", "flint"}, {"ORBIT.ANS", "fennec"},
      {"VALLEY.ANS", "sable"},    {"VIGIL.ANS", "quill"},    {"ZEPHYR.ANS", "vellum"}};
  const std::map<std::string, std::string> titles = {
      {"LAMPLIT.ANS", "pull up a chair, the lamp is lit"},
      {"MOTHLITE.ANS", "mothlight presents"},
      {"ZEPHYR.ANS", "zephyr gallery"}};
  std::vector<std::string> names = SourceNames("ANS");  // in the order they are shown
  ASSERT_EQ(names.size(), signatures.size());
  Magazine run(VisitAll(kAnsiEntry, signatures.size()));
  std::string logoShot;
  for (size_t i = 0; i < names.size(); ++i) {
    std::string shot = "file" + std::to_string(i + 1);
    std::string row = run.Row(shot, 24);
    EXPECT_NE(row.find(signatures.at(names[i])), std::string::npos) << names[i] << ": " << row;
    if (titles.count(names[i])) {
      EXPECT_NE(run.Row(shot, 1).find(titles.at(names[i])), std::string::npos)
          << names[i] << ": " << run.Row(shot, 1);
    }
    if (names[i] == "ZEPHYR.ANS") logoShot = shot;
  }
  // The logo's chrome: the top row of its letters is white full blocks, bright on black.
  std::vector<uint8_t> logo = run.Bin(logoShot);
  int row = 8, column = 2;  // the Z's top bar
  EXPECT_EQ(logo[((row - 1) * 80 + column - 1) * 2], 0xDB);
  EXPECT_EQ(logo[((row - 1) * 80 + column - 1) * 2 + 1], 0x0F);
}

class EveryPiece : public testing::TestWithParam<std::string> {};

// Art of the time was drawn for the screen DOS left it on: typed from a cleared screen, a
// piece must not scroll, so every row it draws is still there when "DiSPLAY DONE" blinks on
// row 25 below it, and its SAUCE record tells the height it really has.
TEST_P(EveryPiece, DrawsWithinRows1To24WithoutScrolling) {
  std::string bytes = ReadSource(GetParam());
  gallery_test::Layout layout = gallery_test::TypedLayout(bytes);
  EXPECT_EQ(layout.scrolls, 0);
  EXPECT_LE(layout.lowestRow, 24);
  EXPECT_EQ(layout.sauceRows, layout.lowestRow);
}

INSTANTIATE_TEST_SUITE_P(Gallery, EveryPiece, testing::ValuesIn(SourceNames("ANS")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

struct Answer {
  const char* name;
  const char* typed;  // script lines
  bool unpacks;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const Answer& c, std::ostream* os) {
  *os << c.name;
}

class Answers : public testing::TestWithParam<Answer> {};

// Only the first character of a line counts; a line that is neither yes nor no is read again.
TEST_P(Answers, DecideWhetherToUnpack) {
  // Back in the menu the interlude is less than a second away: look before it comes.
  Magazine run(OpenEntry(kAnsiEntry) + GetParam().typed + "wait 400\nshot after\n");
  ASSERT_EQ(run.exitCode(), 124) << run.stderrText();
  if (GetParam().unpacks) {
    ASSERT_EQ(run.Row("after", 0), "mode 03h");
    EXPECT_EQ(FirstDifference(run.Bin("after"), TypedScreen(ReadSource(SourceNames("ANS")[0]))),
              "");
  } else {
    EXPECT_EQ(run.Row("after", 0), "mode 13h");
    EXPECT_EQ(run.FolderListing(), DiskListing({"*"}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, Answers,
    testing::Values(Answer{"LowerN", "type n\\n\n", false}, Answer{"UpperN", "type N\\n\n", false},
                    Answer{"NoThanks", "type no thanks\\n\n", false},
                    Answer{"EmptyLineThenY", "type \\n\nwait 200\ntype y\\n\n", true},
                    Answer{"OtherLetterThenUpperY", "type x\\n\nwait 200\ntype Yes\\n\n", true},
                    Answer{"SpaceBeforeYIsNotYes", "type  y\\n\nwait 200\ntype n\\n\n", false}),
    [](const testing::TestParamInfo<Answer>& info) { return info.param.name; });

// A piece that was there before the visit sorts first, is typed like the others and stays.
TEST(AnsiGallery, AFileThatWasThereBeforeIsTypedAndKept) {
  const std::string old = "\x1b[2J\x1b[1;33mAN OLD PIECE\x1b[0m\r\n";
  scenario::Options o;
  o.extraFiles = {{"AAOLD.ANS", old}};
  Magazine run(VisitAll(kAnsiEntry, 7), o);
  EXPECT_EQ(FirstDifference(run.Bin("file1"), TypedScreen(old)), "");
  EXPECT_EQ(Cells(run.Row("file1", 1), 1, 12), "AN OLD PIECE");
  EXPECT_EQ(run.Row("menu", 0), "mode 13h");
  EXPECT_EQ(run.FolderListing(), DiskListing({"*"}, {"AAOLD.ANS"}));
  EXPECT_EQ(scenario::ReadFile(run.folder() + "/AAOLD.ANS"), old);
}

struct Overwrite {
  const char* name;
  const char* key;
  bool replaced;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const Overwrite& c, std::ostream* os) {
  *os << c.name;
}

class OverwriteQuestion : public testing::TestWithParam<Overwrite> {};

// A member whose name is taken asks first; what is typed is the old file or, after yes, the
// archive's; either way the file that was there holds its old content after the visit.
TEST_P(OverwriteQuestion, KeepsTheFileThatWasThere) {
  const std::string mine = "\x1b[2J\x1b[1;36mMY OWN ORBIT\x1b[0m\r\n";
  scenario::Options o;
  o.extraFiles = {{"ORBIT.ANS", mine}};
  std::string script = OpenEntry(kAnsiEntry) + "type y\\n\nwait 800\nshot ask\ntype " +
                       GetParam().key + "\nwait 1000\n";
  for (int i = 1; i <= 6; ++i)
    script += "shot file" + std::to_string(i) + "\nkey Space\nwait 600\n";
  Magazine run(script + "shot menu\n", o);
  ASSERT_EQ(run.exitCode(), 124) << run.stderrText();
  bool asked = false;
  for (int row = 1; row <= 25; ++row)
    asked = asked || run.Row("ask", row).find("ORBIT.ANS already exists.  Overwrite (Y/N)?") !=
                         std::string::npos;
  EXPECT_TRUE(asked);
  std::string typed = GetParam().replaced ? ReadSource("ORBIT.ANS") : mine;
  // The file that was there comes first in the directory, before what the visit created.
  EXPECT_EQ(FirstDifference(run.Bin("file1"), TypedScreen(typed)), "");
  EXPECT_EQ(run.FolderListing(), DiskListing({"*"}, {"ORBIT.ANS"}));
  EXPECT_EQ(scenario::ReadFile(run.folder() + "/ORBIT.ANS"), mine);
}

INSTANTIATE_TEST_SUITE_P(Keys, OverwriteQuestion,
                         testing::Values(Overwrite{"No", "n", false}, Overwrite{"Yes", "y", true}),
                         [](const testing::TestParamInfo<Overwrite>& info) {
                           return info.param.name;
                         });

// An archive with reviews only: the ANSI entry unpacks it, types nothing, waits for no key and
// still removes what it unpacked.
TEST(AnsiGallery, AnArchiveWithoutArtTypesNothingAndCleansUp) {
  zpack::Member note;
  note.name = "NOTE.TXT";
  note.method = 1;
  std::string text = "Nothing to see here, only words.\r\n";
  note.data.assign(text.begin(), text.end());
  std::vector<uint8_t> zip = zpack::BuildArchive({note});
  scenario::Options o;
  o.diskFiles = kDiskWithoutArchive;
  o.extraFiles = {{"Zephr1.dat", std::string(zip.begin(), zip.end())}};
  Magazine run(OpenEntry(kAnsiEntry) + "type y\\n\nwait 600\nshot after\n", o);
  ASSERT_EQ(run.exitCode(), 124) << run.stderrText();
  EXPECT_EQ(run.Row("after", 0), "mode 13h");
  EXPECT_EQ(run.FolderListing(), DiskListing(kDiskWithoutArchive, {"Zephr1.dat"}));
}

TEST(AnsiGallery, AMissingArchiveEndsTheProgramWithFileNotFound) {
  scenario::Options o;
  o.diskFiles = kDiskWithoutArchive;
  Magazine run(OpenEntry(kAnsiEntry) + "type y\\n\nwait 1000\n", o);
  EXPECT_EQ(run.exitCode(), 0) << run.stderrText();
  std::vector<std::string> rows = run.Text("exit");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows[0], "mode 03h");
  int name = -1, reason = -1;
  for (int i = 1; i < static_cast<int>(rows.size()); ++i) {
    if (Cells(rows[i], 1, 10) == "Zephr1.dat") name = i;
    if (Cells(rows[i], 1, 14) == "File Not Found") reason = i;
  }
  EXPECT_GT(name, 0);
  EXPECT_EQ(reason, name + 1);
  EXPECT_EQ(run.FolderListing(), DiskListing(kDiskWithoutArchive));
}

// Ctrl-Break while a piece is on show ends the program, and what the visit unpacked goes.
TEST(AnsiGallery, CtrlBreakDuringTheVisitLeavesTheFolderAsItWas) {
  Magazine run(OpenEntry(kAnsiEntry) +
               "type y\\n\nwait 1000\nshot shown\nkey Space\nwait 600\n"
               "key Ctrl+Break\nwait 1000\n");
  EXPECT_EQ(run.exitCode(), 255) << run.stderrText();  // DOS's Ctrl-Break end
  EXPECT_EQ(run.Row("shown", 0), "mode 03h");
  EXPECT_EQ(run.FolderListing(), DiskListing({"*"}));
}

// With the PC speaker the tune stops for the visit and starts again on the way out.
TEST(AnsiGallery, ThePcSpeakerTuneStopsForTheVisitAndComesBack) {
  scenario::Options o;
  o.wav = true;
  std::string script = OpenEntry(kAnsiEntry, "2", 300) + "shot prompt\ntype y\\n\nwait 2000\n";
  for (int i = 0; i < 6; ++i) script += "key Space\nwait 500\n";
  Magazine run(script + "wait 100\nshot menu\nwait 700\n", o);
  ASSERT_EQ(run.exitCode(), 124) << run.stderrText();
  EXPECT_NE(run.Row("prompt", 1).find("Music Stopped During ANSi Display"), std::string::npos);
  EXPECT_EQ(run.Row("menu", 0), "mode 13h");
  std::vector<int16_t> wav = run.Wav();
  // The menu until 0.3 s, the visit from 0.3 s to at most 5.5 s (the last key is noticed
  // within 0.4 s of being pressed at 5.1 s), the menu again after, until the interlude at
  // about 6.1 s.
  EXPECT_GT(gallery_test::Energy(wav, 0.05, 0.25), 1e4);
  EXPECT_EQ(gallery_test::Energy(wav, 0.5, 5.0), 0.0);
  EXPECT_GT(gallery_test::Energy(wav, 5.6, 6.0), 1e4);
}

}  // namespace
