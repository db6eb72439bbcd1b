// The lines with a job of their own: headers, day headings, the news banner, the CP437
// characters, the signature, the saved-game page; and the greets and sign-off lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "articles/catalogue.h"

namespace articles {
namespace {

// The line in a slot of a page, or nullptr for a blank slot.
const PageLine* LineAt(int entry, int page, int slot) {
  const Article* article = ArticleForEntry(entry);
  // The null test has to come first, since the page count is read through the same pointer. Pages
  // count from 1 here and from 0 in the array.
  if (!article || page < 1 || page > article->pageCount) return nullptr;
  const ArticlePage& p = article->pages[page - 1];
  for (int i = 0; i < p.lineCount; ++i) {
    // Slots are 10 pixel rows apart, the first at y = 20, so slot 4 is the line at y = 50. A blank
    // slot has no line with its y and falls through to nullptr.
    if (p.lines[i].y == 20 + 10 * (slot - 1)) return &p.lines[i];
  }
  return nullptr;
}

int LeadingBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // A line of blanks alone, or an empty one, counts as blank over its full length, so the result
  // can be used as a substr position without running past the end.
  return first == std::string_view::npos ? static_cast<int>(text.size()) : static_cast<int>(first);
}

bool IsBannerArt(unsigned char ch) {
  return ch == 0xB0 || ch == 0xB2 || (ch >= 0xDB && ch <= 0xDF) || ch == 0xFA || ch == 0xFE;
}

enum class Kind {
  kIndented,         // exactly n leading blanks, then text
  kLength,           // exactly n characters
  kSpacedCapitals,   // n characters: capitals at even places, single blanks between
  kHyphens,          // n hyphens and nothing else
  kExactly,          // the text itself
  kRule,             // n horizontal box lines (0xC4)
  kBanner,           // n to m characters of block art, no letters
  kCaptionedBanner,  // n to m characters of block art with a caption in plain letters
  kContains,         // holds the character n
  kBracketed,        // "[ ... ]" after the indentation
  kPhiTitle,         // 0xED, the title spaced out letter by letter, 0xED
};

// One expected form. What n and m mean depends on the kind, and text is read for kExactly alone;
// fields a kind does not use keep their defaults.
struct Check {
  Kind kind;
  int n = 0;
  int m = 0;
  std::string_view text = {};
};

// Letters joined by single blanks have an odd length, n letters and n - 1 blanks, so an even
// length fails at once. "A B   C" passes: its letters stand at 0, 2 and 6, and the blank at 4 is
// the middle of a word break.
testing::AssertionResult SpacedOut(std::string_view t) {
  // Letters at even places, blanks at odd ones; a word break is three blanks in a row.
  if (t.empty() || t.front() == ' ' || t.back() == ' ' || t.size() % 2 == 0) {
    return testing::AssertionFailure() << "not spaced out: \"" << t << "\"";
  }
  for (size_t i = 0; i < t.size(); ++i) {
    const bool even = i % 2 == 0;
    const bool letter = std::isupper(static_cast<unsigned char>(t[i])) != 0;
    // The first character is known not to be a blank, so at i = 0 the test stops before it reads
    // t[i - 1].
    const bool wordBreak = t[i] == ' ' && t[i - 1] == ' ' && i + 1 < t.size() && t[i + 1] == ' ';
    if (even ? !(letter || wordBreak) : t[i] != ' ') {
      return testing::AssertionFailure()
             << "place " << i << " of \"" << t << "\" breaks the spacing";
    }
  }
  return testing::AssertionSuccess();
}

// Tests one line against one form. A kind that finds a mismatch returns at once with the line
// quoted and the reason; a kind that breaks out of the switch has passed. The two spaced kinds
// hand their last step to SpacedOut and return its verdict.
testing::AssertionResult Holds(const Check& check, std::string_view t) {
  auto fail = [&] { return testing::AssertionFailure() << "\"" << t << "\": "; };
  const auto size = static_cast<int>(t.size());
  switch (check.kind) {
    case Kind::kIndented:
      // The second condition turns down a line of exactly n blanks, which has the right
      // indentation but no text after it.
      if (LeadingBlanks(t) != check.n || size == check.n) {
        return fail() << LeadingBlanks(t) << " leading blanks, not " << check.n;
      }
      break;
    case Kind::kLength:
      if (size != check.n) return fail() << size << " characters, not " << check.n;
      break;
    case Kind::kSpacedCapitals:
      if (size != check.n) return fail() << size << " characters, not " << check.n;
      // Three blanks in a row are a word break to SpacedOut, which would accept them, so they are
      // ruled out here first. A heading of 15 characters is therefore one word of 8 capitals, and
      // one of 11 a word of 6.
      if (t.find("   ") != std::string_view::npos) return fail() << "more than one word";
      return SpacedOut(t);
    case Kind::kHyphens:
      // The length test also catches an empty line, in which the search for a character other than
      // a hyphen finds nothing.
      if (size != check.n || t.find_first_not_of('-') != std::string_view::npos) {
        return fail() << "not a line of " << check.n << " hyphens";
      }
      break;
    case Kind::kExactly:
      if (t != check.text) return fail() << "should be \"" << check.text << "\"";
      break;
    case Kind::kRule:
      if (size != check.n || t.find_first_not_of('\xC4') != std::string_view::npos) {
        return fail() << "not a rule of " << check.n << " x C4";
      }
      break;
    case Kind::kBanner:
    case Kind::kCaptionedBanner: {
      if (size < check.n || size > check.m) return fail() << size << " characters";
      int art = 0, letters = 0;
      // Reading the bytes as unsigned keeps codes such as 0xDB positive, which both the range
      // tests in IsBannerArt and std::isalpha need.
      for (unsigned char ch : t) {
        if (IsBannerArt(ch)) {
          ++art;
        } else if (std::isalpha(ch)) {
          ++letters;
        } else if (ch != ' ') {
          return fail() << "character " << int{ch} << " is neither art nor caption";
        }
      }
      if (art == 0) return fail() << "no block art";
      // Three letters are the dividing line: a captioned row needs at least three, and a plain row
      // passes with up to two. Blanks count as neither art nor letters.
      if ((check.kind == Kind::kCaptionedBanner) != (letters >= 3)) {
        return fail() << letters << " caption letters";
      }
      break;
    }
    case Kind::kContains:
      // The cast brings a code such as 0x9C to the same char value the text holds, whether char is
      // signed or not.
      if (t.find(static_cast<char>(check.n)) == std::string_view::npos) {
        return fail() << "lacks character " << check.n;
      }
      break;
    case Kind::kBracketed: {
      // For a line of blanks the title comes out empty and fails the size test, which is why that
      // test stands before front() and back().
      const std::string_view title = t.substr(LeadingBlanks(t));
      if (title.size() < 3 || title.front() != '[' || title.back() != ']') {
        return fail() << "not in brackets";
      }
      break;
    }
    case Kind::kPhiTitle: {
      const std::string_view title = t.substr(LeadingBlanks(t));
      // At least five characters leave three or more between the two marks. Taking one blank off
      // either end then still leaves one, so front() and back() have something to read.
      if (title.size() < 5 || title.front() != '\xED' || title.back() != '\xED') {
        return fail() << "not between two ED characters";
      }
      std::string_view inner = title.substr(1, title.size() - 2);
      // A single blank between the mark and the title is allowed on either side; a second one
      // would reach SpacedOut and fail there.
      if (inner.front() == ' ') inner.remove_prefix(1);
      if (inner.back() == ' ') inner.remove_suffix(1);
      return SpacedOut(inner);
    }
  }
  return testing::AssertionSuccess();
}

// A place in the catalogue and the form its line must have. Entry, page and slot count from 1, as
// LineAt expects; `what` serves the failure message.
struct SpecialLine {
  const char* what;
  int entry, page, slot;
  Check check;
};

// A slot may appear twice when one kind cannot say everything: the rumour title has one row for
// its indentation and another for its brackets. The kExactly rows pass 0, 0 to reach the text
// field.
const SpecialLine kSpecialLines[] = {
    {"report title", 2, 1, 1, {Kind::kIndented, 5}},
    {"report by-line", 2, 1, 2, {Kind::kLength, 30}},
    {"report writer", 2, 1, 3, {Kind::kIndented, 16}},
    {"first day heading", 2, 2, 4, {Kind::kSpacedCapitals, 15}},
    {"first day underline", 2, 2, 5, {Kind::kHyphens, 15}},
    {"second day heading", 2, 7, 5, {Kind::kSpacedCapitals, 11}},
    {"second day underline", 2, 7, 6, {Kind::kHyphens, 11}},
    {"editor's signature", 1, 5, 11, {Kind::kIndented, 6}},
    {"banner 1", 3, 1, 3, {Kind::kBanner, 31, 33}},
    {"banner 2", 3, 1, 4, {Kind::kBanner, 31, 33}},
    {"banner 3", 3, 1, 5, {Kind::kBanner, 31, 33}},
    {"banner 4", 3, 1, 6, {Kind::kBanner, 31, 33}},
    {"banner 5", 3, 1, 7, {Kind::kCaptionedBanner, 31, 33}},
    {"banner 6", 3, 1, 8, {Kind::kCaptionedBanner, 31, 33}},
    {"banner rule", 3, 1, 9, {Kind::kRule, 34}},
    {"rumour title", 4, 1, 1, {Kind::kIndented, 6}},
    {"rumour title", 4, 1, 1, {Kind::kBracketed}},
    {"rumour pound sign", 4, 1, 3, {Kind::kContains, 0x9C}},
    {"game title", 8, 1, 1, {Kind::kIndented, 9}},
    {"game title", 8, 1, 1, {Kind::kPhiTitle}},
    {"game release line", 8, 1, 2, {Kind::kIndented, 5}},
    {"saved game, first",
     8,
     4,
     1,
     {Kind::kExactly, 0, 0, "DECOMPRESSING.........................."}},
    {"saved game, first", 8, 4, 1, {Kind::kLength, 39}},
    {"saved game, second",
     8,
     4,
     3,
     {Kind::kExactly, 0, 0, "SQ5SAV.ZIP is now in your Current directory"}},
    {"second review name", 9, 1, 1, {Kind::kIndented, 3}},
    {"second review sizes", 9, 1, 2, {Kind::kIndented, 3}},
    {"second review disks", 9, 1, 3, {Kind::kIndented, 3}},
};

TEST(SpecialLines, EachHasItsForm) {
  for (const SpecialLine& special : kSpecialLines) {
    // The trace names the row in any failure below, which the shared assertion lines could not
    // tell apart by themselves.
    SCOPED_TRACE(std::string(special.what) + " (entry " + std::to_string(special.entry) +
                 ", page " + std::to_string(special.page) + ", slot " +
                 std::to_string(special.slot) + ")");
    const PageLine* line = LineAt(special.entry, special.page, special.slot);
    // The line is dereferenced next, so a blank slot ends the whole test and later rows go
    // unchecked. A wrong form is only recorded, and the loop goes on.
    ASSERT_NE(line, nullptr) << "the slot is blank";
    EXPECT_TRUE(Holds(special.check, line->text));
  }
}

// The second review's header names sizes and disks, so its lines carry figures.
TEST(SpecialLines, SecondReviewHeaderGivesSizesAndDisks) {
  for (int slot : {2, 3}) {
    const PageLine* line = LineAt(9, 1, slot);
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->text.find_first_of("0123456789"), std::string_view::npos) << line->text;
  }
  const PageLine* sizes = LineAt(9, 1, 2);
  // The loop above has already shown that slot 2 is present, so the pointer is used directly.
  // Digits and points count alike: "12" is enough, and "1.4" gives three.
  EXPECT_GE(std::count_if(sizes->text.begin(), sizes->text.end(),
                          [](char c) { return c == '.' || std::isdigit(c); }),
            2);
}

// Beyond ASCII only where the issue calls for it: the banner, the pound sign, the title's phi.
TEST(SpecialLines, OnlyTheMarkedLinesLeavePlainAscii) {
  int count = 0;
  const Article* const* all = AllArticles(&count);
  for (int a = 0; a < count; ++a) {
    for (int p = 1; p <= all[a]->pageCount; ++p) {
      const ArticlePage& page = all[a]->pages[p - 1];
      for (int i = 0; i < page.lineCount; ++i) {
        const PageLine& line = page.lines[i];
        // Turns LineAt's formula round: y = 40 gives 20 / 10 + 1 = slot 3.
        const int slot = (line.y - 20) / 10 + 1;
        const int entry = all[a]->menuEntry;
        // The news banner frees its whole first page, while the other two exceptions cover one
        // slot each. Widening a condition here takes those lines out of the check altogether.
        const bool allowed = (entry == 3 && p == 1) || (entry == 4 && p == 1 && slot == 3) ||
                             (entry == 8 && p == 1 && slot == 1);
        if (allowed) continue;
        for (unsigned char ch : line.text) {
          // The upper bound leaves out 0x7F, a control code. Each offending character is reported,
          // as a failed EXPECT does not stop the loop.
          EXPECT_TRUE(ch >= 0x20 && ch < 0x7F)
              << "entry " << entry << " page " << p << " slot " << slot << ": code " << int{ch};
        }
      }
    }
  }
}

// Counts the characters of a page for which the given ctype function holds. The bytes go in as
// unsigned char, the range those functions are defined for.
int CountLetters(const ArticlePage& page, int (*is)(int)) {
  int n = 0;
  for (int i = 0; i < page.lineCount; ++i) {
    // The ctype functions may return any non-zero value for yes, so the comparison brings each
    // answer to 0 or 1 before it is added.
    for (unsigned char ch : page.lines[i].text) n += is(ch) != 0;
  }
  return n;
}

TEST(ArticleCase, EditorialIsInCapitals) {
  const Article* editorial = ArticleForEntry(1);
  ASSERT_NE(editorial, nullptr);
  // The second expectation keeps a page without letters from passing merely because it has no
  // small ones.
  for (int p = 0; p < editorial->pageCount; ++p) {
    EXPECT_EQ(CountLetters(editorial->pages[p], std::islower), 0) << "page " << p + 1;
    EXPECT_GT(CountLetters(editorial->pages[p], std::isupper), 0) << "page " << p + 1;
  }
}

TEST(ArticleCase, NewsTextPagesAreMostlyCapitals) {
  const Article* news = ArticleForEntry(3);
  ASSERT_NE(news, nullptr);
  // Starting at index 1 leaves out the first page, the one with the banner. The comparison is
  // strict: 30 small letters call for at least 91 capitals, and a page without letters fails.
  for (int p = 1; p < news->pageCount; ++p) {
    EXPECT_GT(CountLetters(news->pages[p], std::isupper),
              3 * CountLetters(news->pages[p], std::islower))
        << "page " << p + 1;
  }
}

// A line of a fixed text with its exact length. The number counts from 1, so the tests subtract 1
// to index the array; the role appears in messages alone.
struct FixedLine {
  int number;
  size_t length;
  const char* role;
};

const FixedLine kGreets[] = {
    {1, 22, "heading"},
    {2, 34, "introduction"},
    {3, 12, "lead-in word"},
    {4, 31, "six groups"},
    {5, 24, "personal lead-in"},
    {6, 35, "names"},
    {7, 36, "names"},
    {8, 39, "names"},
    {9, 31, "last names"},
    {10, 0, "empty"},
    {11, 35, "farewell"},
    {12, 11, "cheer"},
    {13, 17, "signature"},
};

TEST(Greets, EveryLineHasItsLength) {
  for (const FixedLine& fixed : kGreets) {
    const std::string_view line = kGreetsLines[fixed.number - 1];
    EXPECT_EQ(line.size(), fixed.length)
        << "line " << fixed.number << " (" << fixed.role << "): \"" << line << "\"";
    // This bounds the table as well as the text: raising a length above 40 to match a longer line
    // would still fail here.
    EXPECT_LE(line.size(), 40u) << "a graphics-mode text row has 40 columns";
  }
}

TEST(Greets, LinesPlayTheirRoles) {
  const std::string_view heading = kGreetsLines[0];
  EXPECT_EQ(LeadingBlanks(heading), 15);
  // The search starts after the 15 leading blanks; with the length of 22 checked above, the title
  // is one word of 7 characters, with no blank after it.
  EXPECT_EQ(heading.find(' ', 15), std::string_view::npos) << "the title is one word";

  const std::string groups(kGreetsLines[3]);
  // Five commas part six names, and the checks that follow rule out an empty name in the middle or
  // at either end.
  EXPECT_EQ(std::count(groups.begin(), groups.end(), ','), 5) << groups;
  EXPECT_EQ(groups.find(",,"), std::string::npos) << groups;
  EXPECT_NE(groups.front(), ',');
  EXPECT_NE(groups.back(), ',');

  const std::string_view farewell = kGreetsLines[10];
  EXPECT_NE(farewell.find("Zephyr"), std::string_view::npos) << farewell;
  EXPECT_NE(farewell.find('5'), std::string_view::npos) << farewell;

  EXPECT_NE(kGreetsLines[12].find('/'), std::string_view::npos) << "signature without tags";
}

// Each length is below the 80 columns of text mode. SignOff relies on one row per line, because it
// places the fourth line at row 4 after writing the second and third from row 2.
const FixedLine kSignOff[] = {
    {1, 45, "name and editor"},
    {2, 59, "note, first half"},
    {3, 57, "note, second half"},
    {4, 45, "tribute"},
};

TEST(SignOff, EveryLineHasItsLength) {
  for (const FixedLine& fixed : kSignOff) {
    const std::string_view line = kSignOffLines[fixed.number - 1];
    EXPECT_EQ(line.size(), fixed.length)
        << "line " << fixed.number << " (" << fixed.role << "): \"" << line << "\"";
  }
}

TEST(SignOff, ThirdLineStartsInColumnFifteen) {
  // Columns count from 1, so 14 blanks put the first character in column 15. The other three lines
  // have to begin in column 1.
  EXPECT_EQ(LeadingBlanks(kSignOffLines[2]), 14) << "\"" << kSignOffLines[2] << "\"";
  for (int i : {0, 1, 3}) EXPECT_EQ(LeadingBlanks(kSignOffLines[i]), 0) << "line " << i + 1;
}

}  // namespace
}  // namespace articles
