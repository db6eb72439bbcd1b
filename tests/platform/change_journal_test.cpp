// The DOS layer's names and its change journal, in-process: names shortened or refused as DOS
// stores them, and a journal that puts drive C:'s folder back entry for entry (created files
// gone, replaced and deleted ones back with their inode, planted links untouched) when it is
// undone, when a killed run left it for the next start, and when it could not be started.
#include "platform/change_journal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/dos_names.h"
#include "scenario.h"

namespace {
namespace fs = std::filesystem;
using scenario::ChecksummedListing;

struct NameCase {
  const char* name;
  const char* stored;
  const char* dos;  // nullptr: refused
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}

class ShortName : public testing::TestWithParam<NameCase> {};

TEST_P(ShortName, IsWhatDosStores) {
  std::optional<std::string> out = platform::ShortDosName(GetParam().stored);
  if (GetParam().dos) {
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, GetParam().dos);
  } else {
    EXPECT_FALSE(out) << *out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortName,
    testing::Values(
        NameCase{"Already83", "ZEPHYR.ANS", "ZEPHYR.ANS"},
        NameCase{"LowerCase", "zephr1.dat", "ZEPHR1.DAT"},
        NameCase{"LongBase", "LONGNAME12.ANS", "LONGNAME.ANS"},
        NameCase{"LongExtension", "x.ansi", "X.ANS"}, NameCase{"NoExtension", "README", "README"},
        NameCase{"TrailingDot", "DOT.", "DOT"},
        NameCase{"PunctuationDosAllows", "$!#%&'().-@^", "$!#%&'().-@^"},
        NameCase{"Cp437Letters", "\x82T\x82.TXT", "\x82T\x82.TXT"},
        NameCase{"Blank", "A B.ANS", nullptr}, NameCase{"TwoDots", "TWO.DOTS.ANS", nullptr},
        NameCase{"DotAfterExtension", "DOT.ANS.", nullptr},
        NameCase{"EmptyBase", ".HIDDEN", nullptr}, NameCase{"Empty", "", nullptr},
        NameCase{"Star", "WILD*.ANS", nullptr}, NameCase{"QuestionMark", "WHAT?.ANS", nullptr},
        NameCase{"Plus", "A+B.TXT", nullptr}, NameCase{"Semicolon", "A;B.TXT", nullptr},
        NameCase{"Backspaces", "EVIL.EXE\b\b\bTXT", nullptr}, NameCase{"Tab", "TAB\t.TXT", nullptr},
        NameCase{"Delete", "DEL\x7F.TXT", nullptr}, NameCase{"Console", "CON", nullptr},
        NameCase{"ConsoleWithExtension", "con.ans", nullptr}, NameCase{"Null", "NUL.TXT", nullptr},
        NameCase{"Printer", "LPT1.ANS", nullptr}, NameCase{"Clock", "CLOCK$", nullptr},
        NameCase{"DeviceNameLonger", "CONSOLE.ANS", "CONSOLE.ANS"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

class Journal : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zephyr-journal-XXXXXX";
    top_ = mkdtemp(pattern);
    drive_ = top_ + "/drive";
    outside_ = top_ + "/outside";
    fs::create_directories(drive_);
    fs::create_directories(outside_);
    scenario::WriteFile(drive_ + "/KEEP.TXT", "the magazine's own");
    scenario::WriteFile(drive_ + "/GONE.TXT", "deleted during the visit");
    scenario::WriteFile(outside_ + "/victim.txt", "precious");
    scenario::WriteFile(outside_ + "/hard.txt", "linked from inside");
    fs::create_hard_link(outside_ + "/hard.txt", drive_ + "/HARD.TXT");
    fs::create_symlink(outside_ + "/victim.txt", drive_ + "/LINK.ANS");
    fs::create_symlink(outside_ + "/created.ans", drive_ + "/DANGLE.ANS");
    platform::SetDriveFolder(drive_);
    platform::AllowHostPaths(false);
    platform::SetFileMode(2);
  }
  void TearDown() override {
    platform::UndoChangeJournal();
    fs::remove_all(top_);
  }

  static int Write(const std::string& name, const std::string& bytes) {
    platform::DosFile f;
    if (int rc = platform::CreateFile(f, name, 1); rc != 0) return rc;
    int rc = platform::WriteBlock(f, bytes.data(), static_cast<uint32_t>(bytes.size()));
    int closed = platform::CloseFile(f);
    return rc ? rc : closed;
  }

  // What a visit does: new files, replacements (of a file, a hard link, two links), a long
  // name, the same short name twice, a deletion.
  void Visit() {
    EXPECT_EQ(Write("NEW.ANS", "new art"), 0);
    EXPECT_EQ(Write("KEEP.TXT", "the archive's"), 0);
    EXPECT_EQ(Write("HARD.TXT", "the archive's"), 0);
    EXPECT_EQ(Write("LINK.ANS", "the archive's"), 0);
    EXPECT_EQ(Write("dangle.ans", "the archive's"), 0);
    EXPECT_EQ(Write("LONGNAME12.ANS", "first"), 0);
    EXPECT_EQ(Write("LONGNAME13.ANS", "second"), 0);
    EXPECT_EQ(platform::DeleteFile("GONE.TXT"), 0);
    EXPECT_EQ(Write("KEEP.TXT", "the archive's again"), 0);
    EXPECT_EQ(scenario::ReadFile(drive_ + "/KEEP.TXT"), "the archive's again");
    EXPECT_EQ(scenario::ReadFile(drive_ + "/LONGNAME.ANS"), "second");
    EXPECT_FALSE(fs::exists(drive_ + "/GONE.TXT"));
  }

  std::string top_, drive_, outside_;
};

TEST_F(Journal, UndoPutsTheFolderBackEntryForEntry) {
  auto before = ChecksummedListing(drive_);
  auto outsideBefore = ChecksummedListing(outside_);
  ASSERT_TRUE(platform::BeginChangeJournal());
  Visit();
  EXPECT_NE(ChecksummedListing(drive_), before);
  platform::UndoChangeJournal();
  EXPECT_EQ(ChecksummedListing(drive_), before);
  EXPECT_EQ(ChecksummedListing(outside_), outsideBefore);
  // Without a journal a replacement stays, and still never writes through the link.
  EXPECT_EQ(Write("LINK.ANS", "after the visit"), 0);
  EXPECT_FALSE(fs::is_symlink(drive_ + "/LINK.ANS"));
  EXPECT_EQ(ChecksummedListing(outside_), outsideBefore);
}

// The gallery's search lists files: a planted link whose target is missing is not one, though
// the extractor's look-up of that very name finds the entry (and asks before replacing it).
TEST_F(Journal, ASearchListsADanglingLinkOnlyByItsName) {
  std::vector<std::string> listed;
  platform::SearchRecord r;
  for (int rc = platform::FindFirst("*.ANS", platform::kAttrArchive, r); rc == 0;
       rc = platform::FindNext(r))
    listed.push_back(r.name);
  EXPECT_EQ(listed, std::vector<std::string>{"LINK.ANS"});
  EXPECT_EQ(platform::FindFirst("DANGLE.ANS", platform::kAttrAny, r), 0);
  platform::FindClose(r);
}

// A run killed in the middle of a visit (here a child that ends without its clean-up) leaves
// the journal; the next start undoes it, also when that is a second interruption of the undo.
TEST_F(Journal, TheNextStartFinishesWhatAKilledRunLeft) {
  auto before = ChecksummedListing(drive_);
  auto outsideBefore = ChecksummedListing(outside_);
  for (bool undoTwice : {false, true}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      platform::BeginChangeJournal();
      Visit();
      _exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(fs::exists(drive_ + "/.zephyr-undo/journal"));
    if (undoTwice) {
      // An undo cut short after its first step: the next one still finds the rest.
      fs::remove(drive_ + "/NEW.ANS");
    }
    platform::FinishInterruptedChanges();
    EXPECT_EQ(ChecksummedListing(drive_), before);
    EXPECT_EQ(ChecksummedListing(outside_), outsideBefore);
  }
}

// Two runs in one folder: while the first one's visit lasts, a second start leaves its journal
// and its files alone and, keeping no journal of its own, changes nothing; once the first run is
// gone without its clean-up, the next start puts the folder back.
TEST_F(Journal, AnotherRunsVisitGoingOnIsLeftAlone) {
  auto before = ChecksummedListing(drive_);
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    platform::BeginChangeJournal();
    Visit();
    char c = 'v';
    if (write(toParent[1], &c, 1) != 1 || read(toChild[0], &c, 1) != 1) _exit(2);
    _exit(testing::Test::HasFailure() ? 1 : 0);  // killed, as it were: no clean-up
  }
  char c = 0;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  auto during = ChecksummedListing(drive_);
  platform::FinishInterruptedChanges();
  EXPECT_EQ(ChecksummedListing(drive_), during);
  EXPECT_FALSE(platform::BeginChangeJournal());
  EXPECT_EQ(Write("MINE.ANS", "second run"), platform::kErrAccessDenied);
  platform::UndoChangeJournal();
  EXPECT_EQ(ChecksummedListing(drive_), during);
  ASSERT_EQ(write(toChild[1], &c, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  platform::FinishInterruptedChanges();
  EXPECT_EQ(ChecksummedListing(drive_), before);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
}

struct Planted {
  const char* name;
  std::function<void(const std::string& drive, const std::string& outside)> plant;
};

// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const Planted& c, std::ostream* os) {
  *os << c.name;
}

class JournalRefused : public Journal, public testing::WithParamInterface<Planted> {};

// The journal's name taken by something that is not ours: it is left as it is, and as nothing
// could be put back, nothing in the folder changes during the visit.
TEST_P(JournalRefused, LeavesTheFolderUnchangedAndWhatHoldsTheNameAlone) {
  GetParam().plant(drive_, outside_);
  auto before = ChecksummedListing(drive_);
  auto outsideBefore = ChecksummedListing(outside_);
  platform::FinishInterruptedChanges();
  EXPECT_FALSE(platform::BeginChangeJournal());
  EXPECT_EQ(Write("NEW.ANS", "new art"), platform::kErrAccessDenied);
  EXPECT_EQ(Write("KEEP.TXT", "the archive's"), platform::kErrAccessDenied);
  EXPECT_EQ(platform::DeleteFile("GONE.TXT"), platform::kErrAccessDenied);
  platform::UndoChangeJournal();
  EXPECT_EQ(ChecksummedListing(drive_), before);
  EXPECT_EQ(ChecksummedListing(outside_), outsideBefore);
  EXPECT_EQ(Write("NEW.ANS", "after the visit"), 0);  // the folder is writable again
}

INSTANTIATE_TEST_SUITE_P(
    Plants, JournalRefused,
    testing::Values(Planted{"LinkToAFolderOutside",
                            [](const std::string& d, const std::string& o) {
                              fs::create_directory_symlink(o, d + "/.zephyr-undo");
                            }},
                    Planted{"File",
                            [](const std::string& d, const std::string&) {
                              scenario::WriteFile(d + "/.zephyr-undo", "someone's notes");
                            }},
                    Planted{"FolderWithoutOurJournal",
                            [](const std::string& d, const std::string&) {
                              fs::create_directory(d + "/.zephyr-undo");
                              scenario::WriteFile(d + "/.zephyr-undo/journal",
                                                  "created KEEP.TXT\n");
                            }}),
    [](const testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

}  // namespace
