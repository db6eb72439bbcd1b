// Every page of every article against the shape of issue 4: pages, filled slots, positions,
// widths and line counts, from the data the executable links.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "articles/catalogue.h"

namespace articles {
namespace {

struct PageRule {
  int page;
  const char* slots;  // "1-3,6-11"
};

struct ArticleShape {
  const char* name;
  int entry;
  int16_t x;
  int pageCount;
  const char* usualSlots;  // the filled slots of every page not in otherPages
  std::vector<PageRule> otherPages;
  int longest;
  int totalLines;  // the saved-game page of the game review not counted
  bool copiesSavedGame;
  int ownXPage = 0;  // a page drawn at its own x (the news banner)
  int16_t ownX = 0;
};

const std::vector<ArticleShape> kShapes = {
    {"Editorial", 1, 15, 5, "1-11", {{4, "1-12"}}, 51, 56, false},
    {"ConventionReport",
     2,
     20,
     33,
     "1-11",
     {{1, "1-3,6-11"}, {7, "1-3,5-6,8-11"}, {33, "1-12"}},
     43,
     360,
     false},
    {"News", 3, 20, 3, "1-12", {{1, "3-9"}, {3, "1-9"}}, 50, 28, false, 1, 30},
    {"RumourColumn", 4, 20, 5, "1-12", {{1, "1,3-10"}}, 41, 57, false},
    {"BbsReview", 6, 20, 5, "1-11", {}, 49, 55, false},
    {"GameReview", 8, 20, 4, "1-12", {{1, "1-2,4-12"}, {4, "1,3"}}, 48, 35, true},
    {"SecondGameReview", 9, 20, 6, "1-11", {{1, "1-3,5-11"}, {6, "1-6"}}, 48, 60, false},
};

// Names the article in failure messages instead of dumping the row's bytes.
void PrintTo(const ArticleShape& shape, std::ostream* os) {
  *os << shape.name;
}

std::set<int> ParseSlots(const char* text) {
  std::set<int> slots;
  std::istringstream in(text);
  std::string range;
  while (std::getline(in, range, ',')) {
    const size_t dash = range.find('-');
    const int first = std::stoi(range.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(range.substr(dash + 1));
    for (int s = first; s <= last; ++s) slots.insert(s);
  }
  return slots;
}

std::set<int> ExpectedSlots(const ArticleShape& shape, int page) {
  for (const PageRule& rule : shape.otherPages) {
    if (rule.page == page) return ParseSlots(rule.slots);
  }
  return ParseSlots(shape.usualSlots);
}

std::string SlotList(const std::set<int>& slots) {
  std::string out;
  for (int s : slots) out += (out.empty() ? "" : ",") + std::to_string(s);
  return out;
}

class ArticleShapeTest : public testing::TestWithParam<ArticleShape> {
 protected:
  const Article* article_ = ArticleForEntry(GetParam().entry);
  void SetUp() override { ASSERT_NE(article_, nullptr) << "no article for the entry"; }
};

TEST_P(ArticleShapeTest, HasItsEntryPagesXAndLastPageAction) {
  const ArticleShape& shape = GetParam();
  EXPECT_EQ(article_->menuEntry, shape.entry);
  EXPECT_EQ(article_->x, shape.x);
  EXPECT_EQ(article_->pageCount, shape.pageCount);
  EXPECT_EQ(article_->copiesSavedGame, shape.copiesSavedGame);
  ASSERT_NE(article_->pages, nullptr);
}

// The slot of a line follows from its y; anything off the grid of twelve is a fault.
TEST_P(ArticleShapeTest, EveryPageFillsExactlyItsSlotsAtTheirPositions) {
  const ArticleShape& shape = GetParam();
  for (int p = 1; p <= article_->pageCount; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const ArticlePage& page = article_->pages[p - 1];
    ASSERT_LE(page.lineCount, 12);
    const int16_t x = p == shape.ownXPage ? shape.ownX : shape.x;
    std::set<int> filled;
    int previousY = 0;
    for (int i = 0; i < page.lineCount; ++i) {
      const PageLine& line = page.lines[i];
      SCOPED_TRACE("line " + std::to_string(i + 1) + " \"" + std::string(line.text) + "\"");
      EXPECT_EQ(line.x, x);
      EXPECT_GT(line.y, previousY) << "lines out of drawing order";
      previousY = line.y;
      EXPECT_EQ((line.y - 20) % 10, 0) << "y " << line.y << " is between slots";
      const int slot = (line.y - 20) / 10 + 1;
      EXPECT_TRUE(slot >= 1 && slot <= 12) << "y " << line.y << " is outside the page";
      filled.insert(slot);
      // A filled slot shows something; a blank one is simply left out.
      EXPECT_NE(line.text.find_first_not_of(' '), std::string_view::npos);
    }
    EXPECT_EQ(SlotList(filled), SlotList(ExpectedSlots(shape, p)));
  }
}

TEST_P(ArticleShapeTest, LongestLineAndLineCountMatch) {
  const ArticleShape& shape = GetParam();
  size_t longest = 0;
  int total = 0;
  for (int p = 1; p <= article_->pageCount; ++p) {
    const ArticlePage& page = article_->pages[p - 1];
    for (int i = 0; i < page.lineCount; ++i) {
      longest = std::max(longest, page.lines[i].text.size());
    }
    if (!(shape.copiesSavedGame && p == article_->pageCount)) total += page.lineCount;
  }
  EXPECT_EQ(longest, static_cast<size_t>(shape.longest));
  EXPECT_EQ(total, shape.totalLines);
}

// Ink must stay on the 320-pixel row: six pixels a cell, the sixth column of a letter empty.
TEST_P(ArticleShapeTest, NoLineRunsOffTheScreen) {
  for (int p = 1; p <= article_->pageCount; ++p) {
    const ArticlePage& page = article_->pages[p - 1];
    for (int i = 0; i < page.lineCount; ++i) {
      const PageLine& line = page.lines[i];
      EXPECT_LE(line.x + 6 * static_cast<int>(line.text.size()) - 2, 319)
          << "page " << p << ": \"" << line.text << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Issue4, ArticleShapeTest, testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueLookup, OnlyArticleEntriesHaveArticles) {
  const std::set<int> articleEntries = {1, 2, 3, 4, 6, 8, 9};
  for (int entry = -1; entry <= 11; ++entry) {
    SCOPED_TRACE("entry " + std::to_string(entry));
    const Article* article = ArticleForEntry(entry);
    if (articleEntries.count(entry)) {
      ASSERT_NE(article, nullptr);
      EXPECT_EQ(article->menuEntry, entry);
    } else {
      EXPECT_EQ(article, nullptr);
    }
  }
}

TEST(CatalogueLookup, AllArticlesComeInMenuOrder) {
  int count = 0;
  const Article* const* all = AllArticles(&count);
  ASSERT_EQ(count, 7);
  const int order[] = {1, 2, 3, 4, 6, 8, 9};
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(all[i]->menuEntry, order[i]);
    EXPECT_EQ(all[i], ArticleForEntry(order[i]));
  }
}

}  // namespace
}  // namespace articles
