// Turns the article, greets and sign-off sources into the catalogue's C++ data, refusing any
// source whose shape is wrong, so a bad edit stops the build instead of reaching the screen.
//
//   mkcatalogue OUTPUT.cpp SOURCE...
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/mkcatalogue/catalogue_source.h"
#include "tools/mkcatalogue/emit_catalogue.h"

namespace {

// The menu entries that open an article; 5, 7 and 10 open galleries and the greets.
const std::set<int> kArticleEntries = {1, 2, 3, 4, 6, 8, 9};

int Refuse(const std::string& message) {
  std::fprintf(stderr, "mkcatalogue: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Refuse("usage: mkcatalogue OUTPUT.cpp SOURCE...");
  std::vector<mkcatalogue::Source> sources(argc - 2);
  for (int i = 2; i < argc; ++i) {
    std::string error;
    if (!mkcatalogue::ReadSource(argv[i], &sources[i - 2], &error)) return Refuse(error);
  }

  std::vector<const mkcatalogue::ArticleSource*> articles;
  const mkcatalogue::ScreenSource* greets = nullptr;
  const mkcatalogue::ScreenSource* signOff = nullptr;
  for (const mkcatalogue::Source& source : sources) {
    if (source.isArticle) {
      const int entry = source.article.entry;
      if (!kArticleEntries.count(entry)) {
        return Refuse(source.path + ": menu entry " + std::to_string(entry) +
                      " does not open an article");
      }
      for (const auto* other : articles) {
        if (other->entry == entry) {
          return Refuse(source.path + ": menu entry " + std::to_string(entry) + " given twice");
        }
      }
      articles.push_back(&source.article);
      continue;
    }
    const mkcatalogue::ScreenSource** slot = source.screen.screen == "greets" ? &greets : &signOff;
    if (*slot) return Refuse(source.path + ": a second " + source.screen.screen + " source");
    *slot = &source.screen;
  }
  for (int entry : kArticleEntries) {
    if (std::none_of(articles.begin(), articles.end(),
                     [entry](const auto* a) { return a->entry == entry; })) {
      return Refuse("no source for the article of menu entry " + std::to_string(entry));
    }
  }
  if (!greets) return Refuse("no greets source");
  if (!signOff) return Refuse("no signoff source");
  std::sort(articles.begin(), articles.end(),
            [](const auto* a, const auto* b) { return a->entry < b->entry; });

  // Written only once everything has passed, so a refused build leaves no half-made output.
  std::ostringstream text;
  mkcatalogue::EmitCatalogue(articles, *greets, *signOff, text);
  std::ofstream out(argv[1], std::ios::binary);
  out << text.str();
  if (!out.flush()) return Refuse(std::string("cannot write ") + argv[1]);
  return 0;
}
