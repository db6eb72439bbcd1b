// The built-in catalogue: seven articles, each a fixed run of pages of placed lines, and the
// fixed lines of the greets and sign-off screens. The words live in assets/articles and are
// turned into this data at build time.
#pragma once
#include <cstdint>
#include <string_view>

namespace articles {

struct PageLine {
  int16_t x;
  int16_t y;
  std::string_view text;  // CP437 bytes
};

struct ArticlePage {
  const PageLine* lines;  // in drawing order, at most 12
  int lineCount;
};

struct Article {
  int menuEntry;
  int16_t x;
  const ArticlePage* pages;  // page 1 first
  int pageCount;
  bool copiesSavedGame;    // the last-page action of the game review
  std::string_view title;  // what the source calls it (for the export's pages), UTF-8
};

// The article a menu entry opens (1, 2, 3, 4, 6, 8, 9), or nullptr.
const Article* ArticleForEntry(int entry);
// All seven, in menu order.
const Article* const* AllArticles(int* count);

extern const std::string_view kGreetsLines[13];
extern const std::string_view kSignOffLines[4];

}  // namespace articles
