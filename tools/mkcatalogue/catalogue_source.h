// One source file of the catalogue, read and checked: an article laid out in pages of twelve
// slots, or the fixed lines of the greets or sign-off screen. The format is described in
// assets/articles/README.md.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mkcatalogue {

inline constexpr int kSlotsPerPage = 12;

struct SourcePage {
  int16_t x = 0;
  std::vector<std::string> slots;  // kSlotsPerPage CP437 texts; empty is a blank slot
};

struct ArticleSource {
  int entry = 0;
  std::string title;
  int16_t x = 0;
  int width = 0;  // the longest line the article may have
  bool copiesSavedGame = false;
  std::vector<SourcePage> pages;
};

struct ScreenSource {
  std::string screen;  // "greets" or "signoff"
  int width = 0;
  std::vector<std::string> lines;  // CP437
};

struct Source {
  std::string path;
  bool isArticle = false;
  ArticleSource article;
  ScreenSource screen;
};

// Reads and checks one file. On failure the error names the file and line.
bool ReadSource(const std::string& path, Source* source, std::string* error);

}  // namespace mkcatalogue
