// The file-system interface against planted links: each case lays out a root folder and a
// folder outside it, does one operation through the root, and checks what it answered, what
// the root holds after it, and that the outside folder is byte for byte what it was.
#include "platform/fs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {
namespace fs = std::filesystem;
using platform::CreateMode;
using platform::EntryInfo;
using platform::EntryKind;
using platform::FsStatus;

// Reads a whole file as bytes. A file that cannot be opened gives an empty string, and a link is
// followed, so the checks below ask IsRegularFile as well where a link could still be in place.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes straight through the host, not through the interface under test, and follows links. It is
// for laying out a case before the operation runs.
void Put(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Every entry below `top`: its kind, and a file's content or a link's target.
std::map<std::string, std::string> Listing(const fs::path& top) {
  // The map sorts by relative path, so two listings compare equal whatever order the folder was
  // walked in.
  std::map<std::string, std::string> out;
  // By default this iterator does not enter linked folders, so the walk stays below the top
  // folder.
  for (const auto& e : fs::recursive_directory_iterator(top)) {
    std::string rel = fs::relative(e.path(), top).string();
    // The link test has to come first, because is_directory follows a link and would report the
    // kind of its target.
    if (e.is_symlink())
      out[rel] = "link:" + fs::read_symlink(e.path()).string();
    else if (e.is_directory())
      out[rel] = "dir";
    else
      out[rel] = "file:" + Slurp(e.path());
  }
  return out;
}

// Writes `bytes` as a new or replacing file and finishes it.
FsStatus Write(platform::Folder& folder, const std::string& name, CreateMode mode,
               const std::string& bytes) {
  std::unique_ptr<platform::OutputFile> file;
  FsStatus s = folder.Create(name, mode, &file);
  // A refusal comes back before anything is written; otherwise the status of Finish is the result.
  if (s != FsStatus::kOk) return s;
  std::fwrite(bytes.data(), 1, bytes.size(), file->Stream());
  return file->Finish();
}

// The two folders are siblings, so "../outside" from the root would really reach the outside
// folder if it were let through.
struct Layout {
  fs::path root;     // the folder opened as the root
  fs::path outside;  // beside it, holding "victim.txt"
};

// One row of the table: plant prepares the folders before the root is opened, act does the single
// operation through it, and expected is the status that must come back. An empty check, given as
// nullptr, means the status and the untouched outside folder say enough.
struct LinkCase {
  const char* name;
  std::function<void(const Layout&)> plant;
  std::function<FsStatus(platform::Folder&)> act;
  FsStatus expected;
  // What the root holds afterwards, checked besides the untouched outside folder.
  std::function<void(const Layout&)> check;
};
// Shown in test listings and failures as words, never as the struct's bytes.
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

// Each test gets a new temporary tree and removes it afterwards, so no case sees what another
// left. The file outside starts with known content, and a write that got through a link would
// change it.
class PlantedLinks : public testing::TestWithParam<LinkCase> {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zephyr-fs-XXXXXX";
    top_ = mkdtemp(pattern);
    layout_ = {top_ / "root", top_ / "outside"};
    fs::create_directories(layout_.root);
    fs::create_directories(layout_.outside);
    Put(layout_.outside / "victim.txt", "precious");
  }
  // remove_all deletes the planted links themselves and does not go through them.
  void TearDown() override { fs::remove_all(top_); }
  fs::path top_;
  Layout layout_;
};

TEST_P(PlantedLinks, NothingOutsideTheRootChanges) {
  const LinkCase& c = GetParam();
  c.plant(layout_);
  // Taken after planting and before the operation, so only what the operation does can make a
  // difference.
  std::map<std::string, std::string> before = Listing(layout_.outside);
  FsStatus status;
  std::unique_ptr<platform::Folder> folder = platform::OpenFolder(layout_.root.string(), &status);
  ASSERT_TRUE(folder) << platform::FsStatusText(status);
  EXPECT_EQ(c.act(*folder), c.expected);
  // Compared whatever status came back, so an operation that reports a refusal but has already
  // written still fails the case.
  EXPECT_EQ(Listing(layout_.outside), before);
  if (c.check) c.check(layout_);
}

// symlink_status does not follow links, so a link to a regular file is not taken for one.
bool IsRegularFile(const fs::path& p) {
  return fs::is_regular_file(fs::symlink_status(p));
}

// A link as the last part of a name counts as an existing entry: kNew refuses it, kReplace, Remove
// and Rename act on the link itself, and Append refuses it. A link to a folder on the way is
// refused with kLink. Names with "..", an empty part or a leading slash are kUnsafeName, even
// where the part before ".." exists, as in A/../../outside/x.txt. The last cases use no link and
// check the ordinary errors.
const LinkCase kLinkCases[] = {
    {"DanglingLinkIsNoNewFile",
     [](const Layout& l) { fs::create_symlink(l.outside / "created.txt", l.root / "DANGLE.TXT"); },
     [](platform::Folder& f) { return Write(f, "DANGLE.TXT", CreateMode::kNew, "pwned"); },
     FsStatus::kExists,
     [](const Layout& l) { EXPECT_TRUE(fs::is_symlink(l.root / "DANGLE.TXT")); }},
    {"DanglingLinkIsReplacedNotFollowed",
     [](const Layout& l) { fs::create_symlink(l.outside / "created.txt", l.root / "DANGLE.TXT"); },
     [](platform::Folder& f) { return Write(f, "DANGLE.TXT", CreateMode::kReplace, "mine"); },
     FsStatus::kOk,
     [](const Layout& l) {
       // The link has to be gone, with a real file under its name. Had it been followed,
       // created.txt would have appeared in the outside listing.
       EXPECT_TRUE(IsRegularFile(l.root / "DANGLE.TXT"));
       EXPECT_EQ(Slurp(l.root / "DANGLE.TXT"), "mine");
     }},
    {"LinkToAFileOutsideIsReplacedNotFollowed",
     [](const Layout& l) { fs::create_symlink(l.outside / "victim.txt", l.root / "ZEPHYR.ANS"); },
     [](platform::Folder& f) { return Write(f, "ZEPHYR.ANS", CreateMode::kReplace, "art"); },
     FsStatus::kOk,
     [](const Layout& l) {
       EXPECT_TRUE(IsRegularFile(l.root / "ZEPHYR.ANS"));
       EXPECT_EQ(Slurp(l.root / "ZEPHYR.ANS"), "art");
     }},
    {"HardLinkKeepsItsOtherNamesContent",
     [](const Layout& l) { fs::create_hard_link(l.outside / "victim.txt", l.root / "HARD.TXT"); },
     [](platform::Folder& f) { return Write(f, "HARD.TXT", CreateMode::kReplace, "new"); },
     FsStatus::kOk,
     [](const Layout& l) {
       EXPECT_EQ(Slurp(l.root / "HARD.TXT"), "new");
       // Both names began as one file, so writing in place would have changed victim.txt too. A
       // count of 1 shows that HARD.TXT is now a file of its own.
       EXPECT_EQ(fs::hard_link_count(l.root / "HARD.TXT"), 1u);
     }},
    {"DirectoryLinkOnTheWayIsRefused",
     [](const Layout& l) { fs::create_directory_symlink(l.outside, l.root / "LINKDIR"); },
     [](platform::Folder& f) { return Write(f, "LINKDIR/PWN.TXT", CreateMode::kNew, "x"); },
     FsStatus::kLink, nullptr},
    {"DirectoryLinkDeeperOnTheWayIsRefused",
     [](const Layout& l) {
       // The link is the second part of the path here, so looking at the first part alone would
       // miss it.
       fs::create_directories(l.root / "ART");
       fs::create_directory_symlink(l.outside, l.root / "ART" / "DEEP");
     },
     [](platform::Folder& f) { return Write(f, "ART/DEEP/PWN.TXT", CreateMode::kReplace, "x"); },
     FsStatus::kLink, nullptr},
    {"NoFolderIsMadeThroughALink",
     [](const Layout& l) { fs::create_directory_symlink(l.outside, l.root / "LINKDIR"); },
     [](platform::Folder& f) { return f.MakeDirectory("LINKDIR/SUB"); }, FsStatus::kLink, nullptr},
    {"ReplacingThroughADirectoryLinkIsRefused",
     [](const Layout& l) { fs::create_directory_symlink(l.outside, l.root / "LINKDIR"); },
     [](platform::Folder& f) { return Write(f, "LINKDIR/victim.txt", CreateMode::kReplace, "x"); },
     FsStatus::kLink, nullptr},
    {"RemovingALinkRemovesTheLinkOnly",
     [](const Layout& l) { fs::create_symlink(l.outside / "victim.txt", l.root / "GONE.TXT"); },
     [](platform::Folder& f) { return f.Remove("GONE.TXT"); }, FsStatus::kOk,
     [](const Layout& l) { EXPECT_FALSE(fs::exists(fs::symlink_status(l.root / "GONE.TXT"))); }},
    {"RemovingThroughADirectoryLinkIsRefused",
     [](const Layout& l) { fs::create_directory_symlink(l.outside, l.root / "LINKDIR"); },
     [](platform::Folder& f) { return f.Remove("LINKDIR/victim.txt"); }, FsStatus::kLink, nullptr},
    {"RenamingOverALinkReplacesTheLink",
     [](const Layout& l) {
       // The target name is the link. Renaming must put FROM.TXT in its place and leave victim.txt
       // alone.
       fs::create_symlink(l.outside / "victim.txt", l.root / "TO.TXT");
       Put(l.root / "FROM.TXT", "moved");
     },
     [](platform::Folder& f) { return f.Rename("FROM.TXT", "TO.TXT"); }, FsStatus::kOk,
     [](const Layout& l) {
       EXPECT_TRUE(IsRegularFile(l.root / "TO.TXT"));
       EXPECT_EQ(Slurp(l.root / "TO.TXT"), "moved");
     }},
    {"AppendingToAJournalLinkIsRefused",
     [](const Layout& l) { fs::create_symlink(l.outside / "victim.txt", l.root / "JOURNAL"); },
     [](platform::Folder& f) { return f.Append("JOURNAL", "entry\n"); }, FsStatus::kLink, nullptr},
    {"ParentComponentIsRefused", [](const Layout&) {},
     [](platform::Folder& f) { return Write(f, "../outside/x.txt", CreateMode::kNew, "x"); },
     FsStatus::kUnsafeName, nullptr},
    {"ParentComponentInsideIsRefused",
     [](const Layout& l) { fs::create_directories(l.root / "A"); },
     [](platform::Folder& f) { return Write(f, "A/../../outside/x.txt", CreateMode::kNew, "x"); },
     FsStatus::kUnsafeName, nullptr},
    {"AbsoluteNameIsRefused", [](const Layout&) {},
     [](platform::Folder& f) {
       // This path lies in neither of the two folders, so the listing would not show it and the
       // check looks for the file itself.
       return Write(f, "/tmp/zephyr-fs-absolute.txt", CreateMode::kReplace, "x");
     },
     FsStatus::kUnsafeName,
     [](const Layout&) { EXPECT_FALSE(fs::exists("/tmp/zephyr-fs-absolute.txt")); }},
    {"EmptyComponentIsRefused", [](const Layout&) {},
     [](platform::Folder& f) { return Write(f, "A//B.TXT", CreateMode::kNew, "x"); },
     FsStatus::kUnsafeName, nullptr},
    {"FileOnTheWayIsNoFolder", [](const Layout& l) { Put(l.root / "PLAIN", "p"); },
     [](platform::Folder& f) { return Write(f, "PLAIN/X.TXT", CreateMode::kNew, "x"); },
     FsStatus::kNotDirectory, nullptr},
    {"MissingFolderOnTheWay", [](const Layout&) {},
     [](platform::Folder& f) { return Write(f, "NONE/X.TXT", CreateMode::kNew, "x"); },
     FsStatus::kPathNotFound, nullptr},
    {"AFolderIsNotReplacedByAFile", [](const Layout& l) { fs::create_directories(l.root / "SUB"); },
     [](platform::Folder& f) { return Write(f, "SUB", CreateMode::kReplace, "x"); },
     FsStatus::kIsDirectory,
     [](const Layout& l) { EXPECT_TRUE(fs::is_directory(l.root / "SUB")); }},
};

INSTANTIATE_TEST_SUITE_P(Cases, PlantedLinks, testing::ValuesIn(kLinkCases),
                         [](const testing::TestParamInfo<LinkCase>& info) {
                           // Test names may hold only letters, digits and underscores and must
                           // differ, so a new case needs a name of that form.
                           return info.param.name;
                         });

// Takes over the temporary tree for tests written with TEST_F. These have no parameter, so they
// must not call GetParam.
class FolderOps : public PlantedLinks {};

TEST_F(FolderOps, AReplacementShowsOnlyWhenFinishedAndLeavesNoTemporaryName) {
  Put(layout_.root / "OLD.TXT", "old");
  auto folder = platform::OpenFolder(layout_.root.string());
  ASSERT_TRUE(folder);
  std::unique_ptr<platform::OutputFile> file;
  ASSERT_EQ(folder->Create("OLD.TXT", CreateMode::kReplace, &file), FsStatus::kOk);
  std::fputs("brand new", file->Stream());
  // Without the flush the new bytes might still sit in the stream's buffer, and the next check
  // would prove nothing about where they go.
  std::fflush(file->Stream());
  EXPECT_EQ(Slurp(layout_.root / "OLD.TXT"), "old");
  // The time is set before Finish, so the step that puts the file in place must keep it.
  file->SetModified(315532800 + 86400);  // 2 January 1980
  EXPECT_EQ(file->Finish(), FsStatus::kOk);
  EXPECT_EQ(Slurp(layout_.root / "OLD.TXT"), "brand new");
  std::vector<std::string> names;
  ASSERT_EQ(folder->List("", &names), FsStatus::kOk);
  // The whole listing is compared, so a temporary name left beside the file would show.
  EXPECT_EQ(names, std::vector<std::string>{"OLD.TXT"});
  EntryInfo info;
  ASSERT_EQ(folder->Stat("OLD.TXT", &info), FsStatus::kOk);
  EXPECT_EQ(info.kind, EntryKind::kFile);
  EXPECT_EQ(info.modified, 315532800 + 86400);
  // The identity can still be asked after Finish and is that of the file now found under the name.
  EXPECT_EQ(info.identity, file->Identity());
}

TEST_F(FolderOps, ANewFileIsThereAtOnceAndAFileDestroyedUnfinishedIsKept) {
  auto folder = platform::OpenFolder(layout_.root.string());
  ASSERT_TRUE(folder);
  ASSERT_EQ(folder->MakeDirectory("ART"), FsStatus::kOk);
  EXPECT_EQ(folder->MakeDirectory("ART"), FsStatus::kExists);
  {
    // The inner block destroys the file without a call to Finish.
    std::unique_ptr<platform::OutputFile> file;
    ASSERT_EQ(folder->Create("ART/NEW.ANS", CreateMode::kNew, &file), FsStatus::kOk);
    // Unlike a replacement, a new file has its name from the moment it is created.
    EXPECT_TRUE(IsRegularFile(layout_.root / "ART" / "NEW.ANS"));
    std::fputs("half", file->Stream());
  }
  // The text was never flushed by hand, so destroying the object has to bring it to the file.
  EXPECT_EQ(Slurp(layout_.root / "ART" / "NEW.ANS"), "half");
  // The order matters: the folder is refused while it holds the file, goes once the file is gone,
  // and is then missing.
  EXPECT_EQ(folder->Remove("ART"), FsStatus::kNotEmpty);
  EXPECT_EQ(folder->Remove("ART/NEW.ANS"), FsStatus::kOk);
  EXPECT_EQ(folder->Remove("ART"), FsStatus::kOk);
  EXPECT_EQ(folder->Remove("ART"), FsStatus::kNotFound);
}

TEST_F(FolderOps, AStatOfALinkSaysLinkAndIdentityMatchesAnOpenStream) {
  fs::create_symlink(layout_.outside / "victim.txt", layout_.root / "L");
  Put(layout_.root / "F", "f");
  auto folder = platform::OpenFolder(layout_.root.string());
  ASSERT_TRUE(folder);
  EntryInfo link, file;
  ASSERT_EQ(folder->Stat("L", &link), FsStatus::kOk);
  EXPECT_EQ(link.kind, EntryKind::kLink);
  ASSERT_EQ(folder->Stat("F", &file), FsStatus::kOk);
  // Opened by its host path, outside the interface, so the two identities come from separate
  // routes to one file.
  std::FILE* open = std::fopen((layout_.root / "F").c_str(), "rb");
  ASSERT_TRUE(open);
  std::optional<platform::FileIdentity> id = platform::IdentityOfStream(open);
  ASSERT_TRUE(id);
  std::fclose(open);
  EXPECT_EQ(*id, file.identity);
  EXPECT_FALSE(*id == link.identity);
  EXPECT_EQ(folder->Stat("MISSING", &file), FsStatus::kNotFound);
}

TEST_F(FolderOps, AJournalIsAppendedAndReadBack) {
  auto folder = platform::OpenFolder(layout_.root.string());
  ASSERT_TRUE(folder);
  // The first Append also creates the file; the second adds to its end.
  ASSERT_EQ(folder->Append("J", "one\n"), FsStatus::kOk);
  ASSERT_EQ(folder->Append("J", "two\n"), FsStatus::kOk);
  std::string bytes;
  ASSERT_EQ(folder->ReadWhole("J", &bytes), FsStatus::kOk);
  EXPECT_EQ(bytes, "one\ntwo\n");
}

TEST(OpenFolder, AMissingRootIsReported) {
  // Starts as kOk so that the check below proves OpenFolder wrote the status.
  FsStatus status = FsStatus::kOk;
  EXPECT_EQ(platform::OpenFolder("/nonexistent/zephyr-root", &status), nullptr);
  EXPECT_EQ(status, FsStatus::kNotFound);
}

}  // namespace
