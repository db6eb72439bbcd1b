// The converter refuses a source of the wrong shape, says why and where, and writes nothing.
// Each case spoils one thing in a copy of the real sources.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the line ends as they are on disk. A file that can't be opened gives an empty
// string, which the refusal test relies on to notice a wrong file name in the table.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement, before the
// converter is started on the file.
void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The first `from` replaced by `to`; an unchanged text means the case no longer bites.
std::function<std::optional<std::string>(std::string)> Replace(std::string from, std::string to) {
  // Both strings are captured by copy because the function lives on in kCases long after Replace
  // has returned.
  return [from, to](std::string text) -> std::optional<std::string> {
    const size_t at = text.find(from);
    if (at == std::string::npos) return text;
    return text.replace(at, from.size(), to);
  };
}

// Ignores the text it is given; the parameter is there so that it fits the spoil field beside the
// functions Replace makes.
std::optional<std::string> Remove(std::string) {
  return std::nullopt;
}

struct Spoilt {
  const char* name;
  const char* file;
  std::function<std::optional<std::string>(std::string)> spoil;  // nullopt: delete the file
  // A piece of the message expected on stderr, matched anywhere in it.
  const char* says;
};

// Each row makes the smallest change that breaks one rule. For WidthOffScreen that is five pixels:
// with a longest line of 51 characters, x 15 ends at 15 + 6 * 51 - 2 = 319, the last pixel of the
// row, while x 20 ends at 324.
const Spoilt kCases[] = {
    {"SlotLineTooMany", "01-editorial.txt", Replace("=== page 5 ===\n", "=== page 5 ===\nX\n"),
     "page 5 has more than 12 slot lines"},
    {"SlotLineTooFew", "04-rumours.txt", Replace("\n\n=== page 2 ===", "\n=== page 2 ==="),
     "page 1 has 11 slot lines, not 12"},
    {"LineTooLong", "04-rumours.txt",
     Replace("      [ THE GRAPEVINE ]", "      [ THE GRAPEVINE, NOW LONGER THAN EVER ]"),
     "longer than the width of 41"},
    {"TrailingBlank", "02-convention.txt", Replace("THE WEEKEND REPORT\n", "THE WEEKEND REPORT \n"),
     "trailing blank"},
    {"Tab", "04-rumours.txt", Replace("      [ THE", "\t[ THE"), "tab at column 1"},
    {"NoCp437Glyph", "04-rumours.txt", Replace("\xC2\xA3", "\xE2\x82\xAC"), "no CP437 glyph"},
    {"MalformedUtf8", "04-rumours.txt", Replace("\xC2\xA3", "\xA3"), "malformed UTF-8"},
    {"PageCountDisagrees", "01-editorial.txt", Replace("pages: 5", "pages: 6"),
     "5 pages, but the header says 6"},
    {"PagesOutOfOrder", "01-editorial.txt", Replace("=== page 2 ===", "=== page 3 ==="),
     "page 3 where page 2 belongs"},
    {"BadPageLine", "01-editorial.txt", Replace("=== page 2 ===", "=== page two ==="),
     "expected \"=== page N ===\""},
    {"UnknownKey", "06-bbs-review.txt", Replace("x: 20\n", "x: 20\ncolour: blue\n"),
     "unknown header key \"colour\""},
    {"MissingKey", "06-bbs-review.txt", Replace("x: 20\n", ""), "lacks \"x\""},
    {"KeyGivenTwice", "06-bbs-review.txt", Replace("x: 20\n", "x: 20\nx: 20\n"), "given twice"},
    {"EntryTwice", "09-second-game-review.txt", Replace("entry: 9", "entry: 8"),
     "menu entry 8 given twice"},
    {"EntryOpensNoArticle", "06-bbs-review.txt", Replace("entry: 6", "entry: 5"),
     "menu entry 5 does not open an article"},
    {"ArticleMissing", "06-bbs-review.txt", Remove, "no source for the article of menu entry 6"},
    {"UnknownLastPageAction", "08-game-review.txt",
     Replace("last-page: copy-saved-game", "last-page: format-disk"), "copy-saved-game"},
    {"WidthOffScreen", "01-editorial.txt", Replace("x: 15", "x: 20"), "runs off the screen"},
    {"BannerOffScreen", "03-news.txt", Replace("at x 30", "at x 120"), "runs off the screen"},
    {"GreetsLineMissing", "greets.txt", Replace("- Mistral/ZPR/KTW\n", ""),
     "12 lines, but the header says 13"},
    {"GreetsLineTooLong", "greets.txt", Replace("Rock on!!!!", std::string(41, '!')),
     "longer than the width of 40"},
    {"GreetsWiderThanRow", "greets.txt", Replace("width: 40", "width: 41"),
     "at most 40 characters"},
    {"SignOffLineCount", "signoff.txt", Replace("lines: 4", "lines: 5"), "4 lines"},
    {"SignOffMissing", "signoff.txt", Remove, "no signoff source"},
    {"NoFinalLineEnd", "signoff.txt",
     [](std::string text) -> std::optional<std::string> {
       // Calling pop_back on an empty string is undefined; the test asserts that the source has
       // text before it calls this.
       text.pop_back();
       return text;
     },
     "must end with a line end"},
};

// Gives each test its own folder, with copies of the sources in src and everything the converter
// writes beside src. Tests may therefore spoil or delete sources without touching the real ones.
class MkCatalogueTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the folder name, so different tests of this fixture can run at
    // the same time without sharing files.
    dir_ = fs::temp_directory_path() /
           ("mkcatalogue_test_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that died before TearDown may have left spoilt sources or an output file behind, and
    // either would falsify the results.
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "src");
    for (const auto& entry : fs::directory_iterator(ARTICLE_SOURCES_DIR)) {
      const std::string name = entry.path().filename().string();
      // CMakeLists.txt has the extension .txt too, so it has to be excluded by name.
      if (entry.path().extension() == ".txt" && name != "CMakeLists.txt") {
        fs::copy_file(entry.path(), dir_ / "src" / name);
      }
    }
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the converter over every source left in src; the exit status, stderr in *message.
  int Run(std::string* message) {
    std::string command = std::string("'") + MKCATALOGUE_PATH + "' '" + Output().string() + "'";
    // The folder is listed anew on each run, so a source deleted by a case is simply absent from
    // the command. The order of a directory listing is unspecified, so the sources may be passed
    // in any order.
    for (const auto& entry : fs::directory_iterator(dir_ / "src")) {
      command += " '" + entry.path().string() + "'";
    }
    // The message file lies outside src; inside, the next run would pass it to the converter as a
    // source.
    command += " 2> '" + (dir_ / "stderr").string() + "'";
    // The form of the value from std::system depends on the platform, so callers compare it with
    // zero only.
    const int status = std::system(command.c_str());
    *message = ReadAll(dir_ / "stderr");
    return status;
  }
  fs::path Output() const { return dir_ / "catalogue.cpp"; }

  fs::path dir_;
};

// The counterpart to the refusals: without it, a converter that refused everything would look
// right. The sizes 13 and 4 are the line counts that the greets and sign-off cases in kCases start
// from.
TEST_F(MkCatalogueTest, AcceptsTheIssuesSources) {
  std::string message;
  ASSERT_EQ(Run(&message), 0) << message;
  const std::string out = ReadAll(Output());
  EXPECT_NE(out.find("const Article* ArticleForEntry(int entry)"), std::string::npos);
  EXPECT_NE(out.find("kGreetsLines[13]"), std::string::npos);
  EXPECT_NE(out.find("kSignOffLines[4]"), std::string::npos);
}

// All cases share one folder, so each must leave the sources as it found them. The assertions that
// end the test early come before the case's file is changed.
TEST_F(MkCatalogueTest, RefusesEachSpoiltSource) {
  for (const Spoilt& c : kCases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / "src" / c.file;
    const std::string original = ReadAll(file);
    ASSERT_FALSE(original.empty()) << "no such source";
    const std::optional<std::string> spoilt = c.spoil(original);
    if (spoilt) {
      // Replace hands back the same text when its pattern is not found; stopping here keeps an
      // outdated pattern from being taken for a converter that accepts bad input.
      ASSERT_NE(*spoilt, original) << "the spoiling found nothing to change";
      WriteAll(file, *spoilt);
    } else {
      fs::remove(file);
    }
    std::string message;
    EXPECT_NE(Run(&message), 0);
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
    // This holds only because the folder starts without an output file and no run in this test is
    // expected to succeed.
    EXPECT_FALSE(fs::exists(Output())) << "a refused run wrote its output";
    // Also recreates a file that the case removed. Otherwise the next case would run with two
    // things wrong and might see the message for the earlier one.
    WriteAll(file, original);
  }
}

}  // namespace
