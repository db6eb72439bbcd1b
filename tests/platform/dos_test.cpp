// The DOS layer: the error codes the run-time reports, names resolved without regard to
// case, the search with wildcards and attributes, and the sandbox of drive C:.
#include "platform/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {
namespace fs = std::filesystem;

// Fixture for tests that share one temporary folder, with root_/drive as drive C:. The folder
// lasts for the whole suite, so files left by one test are still there for the next. The file mode
// and the host-path switch also outlive a test, which is why tests that change them set them back.
class Dos : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char pattern[] = "/tmp/zephyr-dos-XXXXXX";
    // mkdtemp writes the final name over the X's, so the pattern has to be a writable array.
    root_ = mkdtemp(pattern);
    fs::create_directories(root_ + "/drive");
    ASSERT_EQ(chdir((root_ + "/drive").c_str()), 0);  // drive C: is where the program starts
    platform::SetDriveFolder(root_ + "/drive");
    // Mode 2 asks for reading and writing, so OpenFile refuses a read-only file until the mode is
    // changed.
    platform::SetFileMode(2);
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }
  void Put(const std::string& name, const std::string& bytes) {
    // The unnamed stream is closed at the end of the statement, so the bytes are in the file
    // before the caller goes on.
    std::ofstream(root_ + "/drive/" + name, std::ios::binary) << bytes;
  }
  static std::string root_;
};
std::string Dos::root_;

TEST_F(Dos, OpenReportsTheDosErrorCodes) {
  platform::DosFile f;
  // A missing file in a folder that exists is "file not found". A missing folder, or a climb out
  // of the drive, is "path not found".
  EXPECT_EQ(platform::OpenFile(f, "missing.pal", 768), platform::kErrFileNotFound);
  EXPECT_EQ(platform::OpenFile(f, "nodir\\missing.pal", 768), platform::kErrPathNotFound);
  EXPECT_EQ(platform::OpenFile(f, "..\\outside.pal", 768), platform::kErrPathNotFound);
  fs::create_directories(root_ + "/drive/SUB");
  // The name does resolve, to the folder SUB, so the answer is denied access and not a missing
  // file.
  EXPECT_EQ(platform::OpenFile(f, "sub", 1), platform::kErrAccessDenied);
  Put("ro.pal", std::string(768, 'x'));
  chmod((root_ + "/drive/ro.pal").c_str(), 0444);
  EXPECT_EQ(platform::OpenFile(f, "RO.PAL", 768), platform::kErrAccessDenied);
  EXPECT_EQ(platform::CreateFile(f, "ro.pal", 1), platform::kErrAccessDenied);
  platform::SetFileMode(0x40);
  EXPECT_EQ(platform::OpenFile(f, "RO.PAL", 768), 0);  // read access is allowed
  platform::CloseFile(f);
  // The mode is shared by the tests, so it goes back to what SetUpTestSuite chose.
  platform::SetFileMode(2);
}

TEST_F(Dos, ARecordReadShortOfItsSizeIs100) {
  Put("short.pal", std::string(767, 'x'));
  Put("long.pal", std::string(1000, 'y'));
  uint8_t buffer[768];
  platform::DosFile f;
  ASSERT_EQ(platform::OpenFile(f, "SHORT.PAL", 768), 0);
  // The record size was given to OpenFile and the count here is in records: one record needs 768
  // bytes and the file has 767.
  EXPECT_EQ(platform::ReadRecords(f, buffer, 1), platform::kErrDiskRead);
  platform::CloseFile(f);
  ASSERT_EQ(platform::OpenFile(f, "Long.Pal", 768), 0);
  // One record takes 768 of the 1000 bytes; the 232 left over are no error.
  EXPECT_EQ(platform::ReadRecords(f, buffer, 1), 0);
  EXPECT_EQ(buffer[767], 'y');
  EXPECT_EQ(platform::CloseFile(f), 0);
  EXPECT_EQ(platform::CloseFile(f), platform::kErrFileNotOpen);
}

TEST_F(Dos, AShortWriteIs101) {
  platform::AllowHostPaths(true);
  platform::DosFile f;
  // /dev/full opens like any file but fails each write for lack of space. It lies outside drive
  // C:, so host paths have to be allowed first.
  ASSERT_EQ(platform::OpenFile(f, "/dev/full", 1), 0);
  char block[64] = {};
  EXPECT_EQ(platform::WriteBlock(f, block, sizeof block), platform::kErrDiskWrite);
  platform::CloseFile(f);
  platform::AllowHostPaths(false);
}

TEST_F(Dos, TooManyOpenFilesIs4) {
  Put("many.dat", "x");
  // The limit counts open files, not different names: fifteen opens of one file use it up and the
  // sixteenth fails. A file left open by an earlier test would make this loop fail.
  std::vector<platform::DosFile> files(15);
  for (auto& f : files) ASSERT_EQ(platform::OpenFile(f, "many.dat", 1), 0);
  platform::DosFile one;
  EXPECT_EQ(platform::OpenFile(one, "many.dat", 1), platform::kErrTooManyOpenFiles);
  for (auto& f : files) platform::CloseFile(f);
}

TEST_F(Dos, NamesResolveWithoutRegardToCaseAndStayOnDriveC) {
  Put("MixCase.Txt", "hello");
  std::string resolved = platform::ResolveDosName("c:\\MIXCASE.TXT");
  EXPECT_EQ(fs::path(resolved).filename(), "MixCase.Txt");
  // A climb above the drive gives an empty name; it is not cut back to the root.
  EXPECT_EQ(platform::ResolveDosName("..\\..\\etc\\passwd"), "");
  // A leading backslash means the root of drive C:, not that of the host.
  EXPECT_EQ(fs::path(platform::ResolveDosName("\\etc\\passwd")).parent_path(),
            fs::path(root_ + "/drive/ETC"));  // a new name is spelt as DOS stores it
}

TEST_F(Dos, CreateWriteTimeAndDelete) {
  platform::DosFile f;
  ASSERT_EQ(platform::CreateFile(f, "new.bin", 1), 0);
  ASSERT_EQ(platform::WriteBlock(f, "abc", 3), 0);
  // 1994-06-15 12:34:56 in DOS's packed form: date high, time low.
  uint32_t packed = ((14u << 9 | 6u << 5 | 15u) << 16) | (12u << 11 | 34u << 5 | 28u);
  // The packed form counts years from 1980 and seconds in twos, so 1994 is 14 and 56 seconds is
  // 28. An odd second could not come back equal. The time is set after the write and must survive
  // the close.
  ASSERT_EQ(platform::SetFileTime(f, packed), 0);
  ASSERT_EQ(platform::CloseFile(f), 0);
  ASSERT_EQ(platform::OpenFile(f, "NEW.BIN", 1), 0);
  uint32_t back = 0;
  EXPECT_EQ(platform::GetFileTime(f, &back), 0);
  EXPECT_EQ(back, packed);
  platform::CloseFile(f);
  EXPECT_EQ(platform::CreateFile(f, "nodir\\x.bin", 1), platform::kErrPathNotFound);
  EXPECT_EQ(platform::DeleteFile("NEW.BIN"), 0);
  EXPECT_EQ(platform::DeleteFile("NEW.BIN"), platform::kErrFileNotFound);
}

TEST_F(Dos, SearchMatchesDosWildcardsAndAttributes) {
  // This folder lies beside the drive, not in it, so the searches need host paths.
  fs::create_directories(root_ + "/search");
  for (const char* n : {"ART.ANS", "logo.ans", "REVIEW.TXT", "README", "toolongname.ans"})
    std::ofstream(root_ + "/search/" + n) << "x";
  fs::create_directories(root_ + "/search/DIR.ANS");
  platform::AllowHostPaths(true);
  auto find = [&](const std::string& mask, uint8_t attr) {
    std::vector<std::string> names;
    platform::SearchRecord r;
    // The record carries the search from one call to the next. Any code but 0 ends the loop, so a
    // failed search looks like an empty list here.
    for (int rc = platform::FindFirst(root_ + "/search/" + mask, attr, r); rc == 0;
         rc = platform::FindNext(r))
      names.push_back(r.name);
    return names;
  };
  EXPECT_EQ(find("*.ans", platform::kAttrArchive),
            (std::vector<std::string>{"ART.ANS", "LOGO.ANS"}));
  // The directory attribute adds folders to the plain files; it does not select folders alone.
  EXPECT_EQ(find("*.ANS", platform::kAttrDirectory),
            (std::vector<std::string>{"ART.ANS", "DIR.ANS", "LOGO.ANS"}));
  // ART.ANS, LOGO.ANS, REVIEW.TXT and README make four. DIR.ANS is a folder, and toolongname.ans
  // does not fit eight characters and three.
  EXPECT_EQ(find("*.*", platform::kAttrArchive).size(), 4u);
  EXPECT_EQ(find("*.nothing", platform::kAttrArchive).size(), 0u);
  platform::SearchRecord r;
  EXPECT_EQ(platform::FindFirst(root_ + "/nowhere/*.*", 0, r), platform::kErrPathNotFound);
  platform::AllowHostPaths(false);
}

TEST_F(Dos, SearchListsFilesInDirectoryOrder) {
  // What was there first (by name), then the files created since, each in the first free
  // slot, as a DOS directory keeps them.
  fs::create_directories(root_ + "/drive/ORDER");
  // This file is made behind the layer's back, so it counts as there first; those below go through
  // CreateFile.
  std::ofstream(root_ + "/drive/ORDER/OLD.TXT") << "x";
  platform::DosFile f;
  for (const char* n : {"ORDER\\ZED.TXT", "ORDER\\ALPHA.TXT", "ORDER\\MID.TXT"}) {
    ASSERT_EQ(platform::CreateFile(f, n, 1), 0);
    platform::CloseFile(f);
  }
  ASSERT_EQ(platform::DeleteFile("ORDER\\ALPHA.TXT"), 0);
  ASSERT_EQ(platform::CreateFile(f, "ORDER\\NEW.TXT", 1), 0);  // takes ALPHA's slot
  platform::CloseFile(f);
  std::vector<std::string> names;
  platform::SearchRecord r;
  for (int rc = platform::FindFirst("ORDER\\*.TXT", platform::kAttrArchive, r); rc == 0;
       rc = platform::FindNext(r))
    names.push_back(r.name);
  // The slots were OLD, ZED, ALPHA, MID. NEW took the third, so it comes before MID although it
  // was created later.
  EXPECT_EQ(names, (std::vector<std::string>{"OLD.TXT", "ZED.TXT", "NEW.TXT", "MID.TXT"}));
}

TEST(DosNames, WildcardsMatchAsInADirectoryEntry) {
  struct Case {
    const char* mask;
    const char* name;
    bool match;
  } cases[] = {{"*.*", "ART.ANS", true},         {"*.*", "README", true},
               {"*.ANS", "art.ans", true},       {"*.ANS", "ART.TXT", false},
               {"FILE?.TXT", "FILE1.TXT", true}, {"FILE?.TXT", "FILE.TXT", true},
               {"A*", "ABC.X", false},           {"A*.*", "ABC.X", true}};
  for (const Case& c : cases)
    EXPECT_EQ(platform::DosNameMatches(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

TEST(DosPaths, ExpandFoldsDotsAndUpperCases) {
  EXPECT_EQ(platform::ExpandPath("art.ans"), "C:\\ART.ANS");
  EXPECT_EQ(platform::ExpandPath("sub\\..\\x\\.\\y.txt"), "C:\\X\\Y.TXT");
  EXPECT_EQ(platform::ExpandPath("d:temp\\"), "D:\\TEMP\\");
  // Only the backslash separates here; a forward slash stays in the name as it is.
  EXPECT_EQ(platform::ExpandPath("SUB/ART.ANS"), "C:\\SUB/ART.ANS");
}

TEST(DosMemory, BlocksComeFromAFixedPool) {
  uint32_t free = platform::FreeMemoryBytes();
  void* a = nullptr;
  EXPECT_EQ(platform::AllocateMemory(8192, &a), 0);
  // A block costs one paragraph of 16 bytes more than its size: 8192 / 16 + 1 = 513 paragraphs, or
  // 8208 bytes.
  EXPECT_EQ(platform::FreeMemoryBytes(), free - (8192 / 16 + 1) * 16);
  void* b = nullptr;
  // The whole earlier total cannot fit while the first block is held, and the failed call must
  // leave the pointer null.
  EXPECT_EQ(platform::AllocateMemory(free, &b), platform::kErrNotEnoughMemory);
  EXPECT_EQ(b, nullptr);
  platform::FreeMemory(a);
  platform::FreeMemory(nullptr);
  EXPECT_EQ(platform::FreeMemoryBytes(), free);
}

}  // namespace
