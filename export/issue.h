// What one walk through the magazine brought back: every screen a reader can reach, in the
// order the issue presents them, and the files the galleries showed.
#pragma once
#include <string>
#include <vector>

#include "articles/catalogue.h"
#include "platform/render.h"

namespace exporter {

enum class ScreenKind {
  kSetup,
  kAdvert,
  kMenu,
  kArticlePage,
  kGalleryQuestion,
  kGalleryFile,
  kGreets,
  kSignOff,
};

struct Screen {
  ScreenKind kind = ScreenKind::kSetup;
  std::string id;         // file stem: "setup", "menu-03", "convention-report-p07", ...
  std::string caption;    // what the page says under it
  platform::Frame frame;  // at the VGA's resolution, as the screen shows it
  bool textMode = false;
  std::string screenText;  // text mode: the 25 rows as UTF-8 (the headless host's text shot)
  int menuEntry = 0;       // the entry it belongs to (0: none)
  const articles::Article* article = nullptr;
  int page = 0;  // article pages, from 1
  bool savedGamePage = false;
  int galleryFile = -1;  // index into Issue::files
};

struct GalleryFile {
  std::string name;   // as DOS lists it: "VIGIL.ANS"
  std::string bytes;  // exactly as the magazine's extractor unpacked it
  bool art = false;   // an ANSI-art file (else a text review)
  int menuEntry = 0;
};

struct Issue {
  std::vector<Screen> screens;
  std::vector<GalleryFile> files;
};

// A file-name stem for an article: its title in lower case, words joined by hyphens.
std::string ArticleSlug(const articles::Article& article);

}  // namespace exporter
