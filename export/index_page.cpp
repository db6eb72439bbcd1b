/*
 * Builds the whole HTML page of an issue as one string. IndexPage hands the issue to a Page, whose
 * Make writes the parts in reading order into a single stream. The contents list and the screen
 * sections both come from Sections(), so their anchors agree; the contact sheet links to the ids
 * of the individual screens. Text from the issue passes through HtmlEscape, while paths and ids go
 * in as they are and must already suit an HTML attribute.
 */
#include "export/index_page.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "export/pictures.h"

namespace exporter {
namespace {

// Goes into the page unchanged, so the class names here must match those written by the methods of
// Page.
constexpr const char* kStyle = R"(
body { background: #101018; color: #d8d8d8; font: 16px/1.45 sans-serif; margin: 0 auto;
       max-width: 1400px; padding: 0 1em 3em; }
a { color: #7fb4ff; }
h1 { margin-bottom: 0.2em; }
h2 { border-bottom: 1px solid #444; margin-top: 2.5em; }
nav ol { columns: 2; }
.screen { display: flex; flex-wrap: wrap; gap: 1.2em; align-items: flex-start; margin: 1.5em 0; }
.screen figure { margin: 0; flex: 0 1 800px; }
.screen img { width: 800px; max-width: 100%; height: auto; display: block; background: #000; }
figcaption { font-size: 0.9em; color: #aaa; margin-top: 0.3em; }
pre.words { flex: 1 1 28em; margin: 0; font: 15px/1.3 "DejaVu Sans Mono", monospace;
            white-space: pre; overflow-x: auto; color: #f0e0a0; }
pre.shot { color: #c8c8c8; font-size: 13px; line-height: 1.15; flex-basis: 660px; }
table.sauce th { text-align: left; padding-right: 1em; color: #aaa; font-weight: normal; }
.menu { display: grid; grid-template-columns: repeat(auto-fill, minmax(330px, 1fr)); gap: 1em; }
.menu img { width: 100%; height: auto; display: block; }
.tune { margin: 1em 0; }
audio { width: 100%; max-width: 640px; }
.sheet img { max-width: 100%; height: auto; }
)";

// Pads to two digits: 7 becomes "07", while 123 stays "123".
std::string Two(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Rounds to whole seconds before splitting, so 119.6 becomes 120 and then "2:00", never "1:60".
std::string Duration(double seconds) {
  const long total = std::lround(seconds);
  return std::to_string(total / 60) + ":" + Two(static_cast<int>(total % 60));
}

// "audio/music-pc-speaker.flac" is at #music-pc-speaker.
std::string TuneId(const Tune& t) {
  // For the path above the stem starts at 6 and the dot is at 22, which leaves the 16 characters
  // between them. Without a slash, npos + 1 wraps to 0 and the stem starts at the beginning.
  const size_t slash = t.path.rfind('/') + 1;
  return t.path.substr(slash, t.path.rfind('.') - slash);
}

std::string Decibels(double db) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f dBFS", db);
  return buf;
}

// A text shot's rows without its mode line, trailing blanks and blank rows at the end.
std::string ShotRows(const std::string& shot) {
  std::istringstream in(shot);
  std::string line, out, blanks;
  std::getline(in, line);
  while (std::getline(in, line)) {
    size_t end = line.find_last_not_of(' ');
    if (end == std::string::npos) {
      // Blank rows are held back and written only when a row with text follows. The rows A, blank,
      // B, blank thus give A, blank, B, and the last blank is dropped.
      blanks += "\n";
      continue;
    }
    out += blanks + line.substr(0, end + 1) + "\n";
    blanks.clear();
  }
  return out;
}

// Collects one page in out_, which is never emptied, so each object is good for a single Make.
class Page {
 public:
  explicit Page(const Issue& issue) : issue_(issue) {}

  // The order of the calls is the order on the page. Head opens the body element and the closing
  // text here ends it, so the other parts have to stay between them.
  std::string Make() {
    Head();
    Contents();
    Screens();
    Tunes();
    Sheet();
    out_ << "<h2 id=\"files\">Files</h2>\n<p><a href=\"manifest.json\">manifest.json</a> lists "
            "every file of this folder with its size and SHA-256, and describes the screens, "
            "the art and the tunes as data.</p>\n</body>\n</html>\n";
    return out_.str();
  }

 private:
  void Head() {
    out_ << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>Zephyr #4 \xE2\x80\x94 the whole issue</title>\n<style>"
         << kStyle
         << "</style>\n</head>\n<body>\n<h1>Zephyr #4</h1>\n"
            "<p>The electronic magazine of the PC art scene, issue four, September 1995: every "
            "screen a reader reaches, in the order the issue shows them, with its text; the "
            "ANSI art and the reviews as their own files; the tunes as the Sound Blaster and "
            "the PC speaker play them. Each picture is shown as the window shows it at "
            "1600\xC3\x97"
            "1200 (follow it for the full size); the picture at the VGA's own resolution is "
            "linked beside it.</p>\n";
  }

  // The last three links are written by hand; their targets are the ids in Tunes, Sheet and Make,
  // and a renamed id must be changed in both places.
  void Contents() {
    out_ << "<nav>\n<h2 id=\"contents\">Contents</h2>\n<ol>\n";
    for (const Section& s : Sections())
      out_ << "<li><a href=\"#" << s.id << "\">" << HtmlEscape(s.title) << "</a></li>\n";
    out_ << "<li><a href=\"#tunes\">The tunes</a></li>\n"
            "<li><a href=\"#contact-sheet\">Contact sheet</a></li>\n"
            "<li><a href=\"#files\">Files</a></li>\n</ol>\n</nav>\n";
  }

  struct Section {
    std::string id;
    std::string title;
    size_t first = 0;  // screens [first, last)
    size_t last = 0;
  };

  // Runs of screens that belong together: the set-up, the menu, the advertisement, each
  // menu entry, the sign-off.
  std::vector<Section> Sections() const {
    std::vector<Section> sections;
    for (size_t i = 0; i < issue_.screens.size(); ++i) {
      const Screen& s = issue_.screens[i];
      std::string id, title;
      // The id decides which screens share a section, so every page of one article has to yield
      // the same slug.
      switch (s.kind) {
        case ScreenKind::kSetup:
          id = "sound-setup", title = "The sound set-up";
          break;
        case ScreenKind::kMenu:
          id = "main-menu", title = "The main menu";
          break;
        case ScreenKind::kAdvert:
          id = "advertisement", title = "The advertisement";
          break;
        case ScreenKind::kSignOff:
          id = "sign-off", title = "The sign-off";
          break;
        case ScreenKind::kArticlePage:
          id = ArticleSlug(*s.article), title = std::string(s.article->title);
          break;
        case ScreenKind::kGreets:
          id = "greets-section", title = "Greets";
          break;
        // Both gallery kinds, the question and the file, land here, so a question shares a section
        // with the files of its gallery.
        default:
          id = GalleryOfArt(s.menuEntry) ? "ansi-gallery" : "review-gallery";
          title = GalleryOfArt(s.menuEntry) ? "The ANSi gallery" : "The reviews";
          break;
      }
      // Compares with the last section only, so screens that belong together must be neighbours in
      // the issue. One set-up screen followed by ten menu screens gives the ranges 0 to 1 and 1 to
      // 11, the end not included.
      if (sections.empty() || sections.back().id != id) sections.push_back({id, title, i, i});
      sections.back().last = i + 1;
    }
    return sections;
  }

  // The first file of the entry speaks for the whole gallery. An entry without files counts as a
  // review gallery.
  bool GalleryOfArt(int menuEntry) const {
    for (const GalleryFile& f : issue_.files)
      if (f.menuEntry == menuEntry) return f.art;
    return false;
  }

  void Screens() {
    for (const Section& section : Sections()) {
      out_ << "<section id=\"" << section.id << "\">\n<h2>" << HtmlEscape(section.title)
           << "</h2>\n";
      // A section holds screens of one id, so its first screen tells whether the whole run is the
      // menu.
      if (issue_.screens[section.first].kind == ScreenKind::kMenu) {
        Menu(section);
      } else {
        for (size_t i = section.first; i < section.last; ++i) ScreenBlock(issue_.screens[i]);
      }
      out_ << "</section>\n";
    }
  }

  // The menu screens differ in where the arrow stands, so they go into a grid of pictures with
  // captions, without the text block that ScreenBlock adds.
  void Menu(const Section& section) {
    out_ << "<p>The menu as the arrow stands at each of its ten entries; the mouse or the "
            "arrow keys move it, Enter opens the entry.</p>\n<div class=\"menu\">\n";
    for (size_t i = section.first; i < section.last; ++i) {
      const Screen& s = issue_.screens[i];
      out_ << "<figure id=\"" << s.id << "\"><a href=\"" << WideScreenPicture(s) << "\"><img src=\""
           << WideScreenPicture(s) << "\" width=\"800\" height=\"600\" alt=\""
           << HtmlEscape(s.caption) << "\"></a><figcaption>" << HtmlEscape(s.caption)
           << " \xC2\xB7 <a href=\"" << ScreenPicture(s)
           << "\">320\xC3\x97"
              "200</a></figcaption></figure>\n";
    }
    out_ << "</div>\n";
  }

  void ScreenBlock(const Screen& s) {
    // A negative index means the screen shows no gallery file; any other must be valid in
    // issue_.files.
    const GalleryFile* file = s.galleryFile >= 0 ? &issue_.files[s.galleryFile] : nullptr;
    if (s.kind == ScreenKind::kArticlePage)
      out_ << "<h3>Page " << s.page << " of " << s.article->pageCount << "</h3>\n";
    if (file) GalleryFileHeading(*file);
    // The size names the linked picture, not the wide one on show. The literals are split because
    // a hex escape takes in every hex digit after it: joined, \x97 would swallow the 400.
    const std::string size = s.textMode ? "720\xC3\x97"
                                          "400"
                                        : "320\xC3\x97"
                                          "200";
    out_ << "<div class=\"screen\" id=\"" << s.id << "\">\n<figure><a href=\""
         << WideScreenPicture(s) << "\"><img src=\"" << WideScreenPicture(s)
         << "\" width=\"800\" height=\"600\" alt=\"" << HtmlEscape(s.caption)
         << "\"></a>\n<figcaption>" << HtmlEscape(s.caption) << " \xC2\xB7 <a href=\""
         << ScreenPicture(s) << "\">" << size << "</a>";
    if (!ScreenTextPath(s).empty())
      out_ << " \xC2\xB7 <a href=\"" << ScreenTextPath(s) << "\">text</a>";
    out_ << "</figcaption></figure>\n";
    // Only a text shot carries a mode line and padding to strip; other text is used as it stands.
    // A screen left with no words gets no text block.
    const std::string words = s.textMode ? ShotRows(s.screenText) : s.screenText;
    if (!words.empty())
      out_ << "<pre class=\"words" << (s.textMode ? " shot" : "") << "\">" << HtmlEscape(words)
           << "</pre>\n";
    out_ << "</div>\n";
  }

  // Writes the download links above the screen and, when the file has a SAUCE record, a table of
  // its fields.
  void GalleryFileHeading(const GalleryFile& file) {
    out_ << "<h3>" << HtmlEscape(file.name) << "</h3>\n<p><a href=\"" << GalleryFilePath(file)
         << "\">" << HtmlEscape(file.name) << "</a> (" << file.bytes.size()
         << " bytes, as the magazine unpacked it";
    // The text link is optional, so the closing bracket of the sentence is written after it in
    // either case.
    if (!GalleryTextPath(file).empty())
      out_ << "; <a href=\"" << GalleryTextPath(file) << "\">as UTF-8</a>";
    out_ << ")</p>\n";
    const Sauce& sauce = file.sauce;
    if (!sauce.present) return;
    out_ << "<table class=\"sauce\">\n";
    // Leaves out a field with no value, so the table shows no empty rows.
    auto row = [&](const char* name, const std::string& value) {
      if (!value.empty())
        out_ << "<tr><th>" << name << "</th><td>" << HtmlEscape(value) << "</td></tr>\n";
    };
    row("Title", sauce.title);
    row("Author", sauce.author);
    row("Group", sauce.group);
    row("Date", sauce.date);
    // The size needs both numbers; if either is 0 the row is left out.
    if (sauce.width > 0 && sauce.height > 0)
      row("Size",
          std::to_string(sauce.width) + " columns, " + std::to_string(sauce.height) + " rows");
    row("Font", sauce.font);
    for (const std::string& line : sauce.comments) row("Comment", line);
    out_ << "</table>\n";
  }

  // Writes one block per rendition, so a module rendered for two devices appears twice, told apart
  // by the device in its heading and by the id taken from its file name.
  void Tunes() {
    out_ << "<section id=\"tunes\">\n<h2>The tunes</h2>\n<p>Each tune once through, to the "
            "point where it starts again, as the music kit plays it at 10,000 samples a second "
            "for the device chosen on the set-up screen: the Sound Blaster's 8-bit output, or "
            "the PC speaker's pulses through its small cone. The FLAC files are lossless, so "
            "the grain of each device is kept exactly; the Ogg Vorbis copies are for players "
            "without FLAC.</p>\n";
    for (const Tune& t : issue_.tunes) {
      out_ << "<div class=\"tune\" id=\"" << TuneId(t) << "\">\n<h3>"
           << HtmlEscape(t.title.empty() ? t.module : t.title) << " \xE2\x80\x94 "
           << HtmlEscape(t.device) << "</h3>\n<p>" << HtmlEscape(t.role) << "; "
           << HtmlEscape(t.module) << ", " << Duration(t.seconds) << " (" << t.samples
           << " samples at " << t.rate << " Hz), peak " << Decibels(t.peakDb) << ", RMS "
           << Decibels(t.rmsDb) << ". <a href=\"" << t.path
           << "\">FLAC</a> (lossless) \xC2\xB7 <a href=\"" << t.oggPath
           << "\">Ogg Vorbis</a></p>\n<audio controls preload=\"metadata\">"
           << "<source src=\"" << t.path << "\" type=\"audio/flac\"><source src=\"" << t.oggPath
           << "\" type=\"audio/ogg\"></audio>\n</div>\n";
    }
    out_ << "</section>\n";
  }

  // Lays an image map over the contact sheet, with one clickable rectangle per screen.
  void Sheet() {
    out_ << "<section id=\"contact-sheet\" class=\"sheet\">\n<h2>Contact sheet</h2>\n"
            "<p>Every screen, small; each leads to its place on this page.</p>\n"
            "<img src=\"contact-sheet.png\" usemap=\"#screens\" width=\""
         << ContactSheetWidth() << "\" height=\"" << ContactSheetHeight(issue_.screens.size())
         << "\" alt=\"Every screen of the issue, small, in the order above\">\n"
            "<map name=\"screens\">\n";
    for (size_t i = 0; i < issue_.screens.size(); ++i) {
      const Screen& s = issue_.screens[i];
      int x = 0, y = 0;
      // The place follows from the screen's index alone, so the sheet must have been drawn from
      // the same screens in the same order.
      ThumbnailPlace(static_cast<int>(i), x, y);
      // The coordinates are left, top, right and bottom. The target is the id that Menu or
      // ScreenBlock gave the screen.
      out_ << "<area shape=\"rect\" coords=\"" << x << "," << y << "," << x + kThumbWidth << ","
           << y + kThumbHeight << "\" href=\"#" << s.id << "\" alt=\"" << HtmlEscape(s.caption)
           << "\">\n";
    }
    out_ << "</map>\n</section>\n";
  }

  // A reference, not a copy: the issue must outlive the Page, as it does in IndexPage.
  const Issue& issue_;
  std::ostringstream out_;
};

}  // namespace

// Replaces in one pass over the input, so the ampersand of an inserted entity is not escaped
// again: "R&D" becomes "R&amp;D". UTF-8 passes through intact, because the bytes of its longer
// characters never equal one of these four. Apostrophes are kept, so an attribute that holds the
// result needs double quotes.
std::string HtmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string IndexPage(const Issue& issue) {
  return Page(issue).Make();
}

}  // namespace exporter
