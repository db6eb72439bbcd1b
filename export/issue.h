// What one walk through the magazine brought back: every screen a reader can reach, in the
// order the issue presents them, and the files the galleries showed.
#pragma once
#include <string>
#include <vector>

#include "articles/catalogue.h"
#include "export/sauce.h"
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
  // What it says, as UTF-8: in text mode the headless host's text shot; on an article page
  // its words as the 6x6 font drew them; on the greets and the saved-game page the BIOS's lines.
  std::string screenText;
  int menuEntry = 0;  // the entry it belongs to (0: none)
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
  Sauce sauce;
};

// A tune as one device plays it, once through.
struct Tune {
  std::string module;   // "MUSIC.mod"
  std::string title;    // the module's own
  std::string role;     // where the magazine plays it
  std::string device;   // "Sound Blaster", "PC speaker"
  std::string path;     // the FLAC file, under the export's folder
  std::string oggPath;  // the Ogg Vorbis copy
  int rate = 0;
  size_t samples = 0;
  double seconds = 0.0;
  double peakDb = 0.0;
  double rmsDb = 0.0;
  int clipped = 0;
};

struct Issue {
  std::vector<Screen> screens;
  std::vector<GalleryFile> files;
  std::vector<Tune> tunes;
};

// Where a screen's text, a gallery file and its text go under the export's folder ("" when
// there is none).
std::string ScreenTextPath(const Screen& screen);
std::string GalleryFilePath(const GalleryFile& file);
std::string GalleryTextPath(const GalleryFile& file);

// A file-name stem for an article: its title in lower case, words joined by hyphens.
std::string ArticleSlug(const articles::Article& article);

}  // namespace exporter
