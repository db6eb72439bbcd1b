#include "export/walk.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "export/page_text.h"
#include "export/run_magazine.h"
#include "export/teletype_text.h"
#include "gallery/gallery.h"
#include "platform/dos.h"
#include "platform/host/script.h"
#include "platform/host/shot.h"
#include "platform/machine.h"

namespace exporter {
namespace {

constexpr int kMenuEntries = 10;
// Virtual milliseconds; the headless clock makes them nearly free, so each is generous.
constexpr int kSettle = 300;  // a screen drawn after a key
// The "DiSPLAY DONE" prompt looks for a key once every 400 ms.
constexpr int kPromptSettle = 1000;
constexpr int kAdvertDue = 1500;    // the advertisement comes during the menu's 99th pass
constexpr int kGreetsFaded = 1500;  // the fade (26 steps of 20 ms) and the thirteen lines
constexpr int kSignOffEnds = 5000;  // the sign-off takes 1,650 ms, then the program ends

// The entries that open no article: the menu's table of handlers.
struct OtherEntry {
  int entry;
  const char* title;
  enum { kArtGallery, kReviewGallery, kGreets } what;
  const char* mask;
};
constexpr OtherEntry kOtherEntries[] = {
    {5, "ANSi gallery", OtherEntry::kArtGallery, "*.ans"},
    {7, "Reviews", OtherEntry::kReviewGallery, "*.txt"},
    {10, "Greets", OtherEntry::kGreets, nullptr},
};

const OtherEntry* OtherEntryFor(int entry) {
  for (const OtherEntry& other : kOtherEntries)
    if (other.entry == entry) return &other;
  return nullptr;
}

std::string EntryTitle(int entry) {
  if (const articles::Article* article = articles::ArticleForEntry(entry))
    return std::string(article->title);
  if (const OtherEntry* other = OtherEntryFor(entry)) return other->title;
  return "entry " + std::to_string(entry);
}

std::string TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The screen's text rows without trailing blanks or empty rows: what the magazine said last.
std::string NonBlankRows(const std::string& screenText) {
  std::istringstream in(screenText);
  std::string line, out;
  std::getline(in, line);  // the mode line
  while (std::getline(in, line)) {
    size_t end = line.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    out += "  " + line.substr(0, end + 1) + "\n";
  }
  return out;
}

// Rows without their trailing blanks, and without the blank rows after the last one written.
std::string TrimmedRows(const std::string& rows) {
  std::istringstream in(rows);
  std::string line, out, blankRun;
  while (std::getline(in, line)) {
    size_t end = line.find_last_not_of(' ');
    if (end == std::string::npos) {
      blankRun += "\n";
      continue;
    }
    out += blankRun + line.substr(0, end + 1) + "\n";
    blankRun.clear();
  }
  return out;
}

class Walker {
 public:
  Walker(int run, Issue& issue, const WalkProgress& progress)
      : run_(run), issue_(issue), progress_(progress) {}

  std::vector<host::ScriptCommand> FirstCommands() {
    PlanPhases();
    return NextPhase();
  }

  void OnShot(const std::string& name, uint64_t ms, host::ScriptRunner& runner) {
    if (!failure_.empty()) return;
    if (name == "next") {
      runner.Append(NextPhase());
      return;
    }
    if (name == "exit") {
      exitScreen_ = host::ScreenText();
      if (!finalPhase_) return;
      endedAsPlanned_ = true;
      if (run_ != 1) return;
      Plan(name, ScreenKind::kSignOff, "The sign-off").id = "signoff";
    }
    auto it = planned_.find(name);
    if (it == planned_.end()) return;
    Screen screen = it->second;
    planned_.erase(it);
    Capture(screen, ms);
    if (!failure_.empty()) return;
    if (screen.kind == ScreenKind::kGalleryQuestion) {
      pendingGallery_ = screen.menuEntry;
    } else if (name.rfind("listing-", 0) == 0) {
      runner.Append(TakeGalleryListing());
    }
  }

  bool Finished(int exitCode, std::string& error) const {
    if (!failure_.empty()) {
      error = failure_;
      return false;
    }
    if (endedAsPlanned_ && exitCode == 0) return true;
    error = "the magazine ended with exit code " + std::to_string(exitCode) +
            " before the walk was done; its screen said:\n" + NonBlankRows(exitScreen_);
    return false;
  }

 private:
  // Each phase is script text, made when the phase before it has ended: a gallery's files
  // are known only once the magazine has unpacked them.
  //
  // Two runs, as two readers would make them. The first sees what a reader sees who opens no
  // gallery: the set-up, the advertisement, the menu, the greets and the sign-off (once the
  // extractor has run, the console writes through DOS and the greets and the sign-off lose
  // their colours, as they did on a PC). The second opens every article and both galleries.
  void PlanPhases() {
    const std::string dismissAdvert = "key Space\nwait " + std::to_string(kPromptSettle) + "\n";
    const std::string toAdvert = "type 1\\n\nwait " + std::to_string(kAdvertDue) + "\n";
    if (run_ == 1) {
      phases_.push_back([=, this] {
        Plan("setup", ScreenKind::kSetup, "The sound set-up screen");
        Plan("advert", ScreenKind::kAdvert, "The advertisement, once per run");
        return "wait " + std::to_string(kSettle) + "\nshot setup\n" + toAdvert + "shot advert\n" +
               dismissAdvert;
      });
      phases_.push_back([this] {
        std::string s;
        for (int entry = 1; entry <= kMenuEntries; ++entry) {
          std::string id = "menu-" + TwoDigits(entry);
          Screen& plan = Plan(id, ScreenKind::kMenu,
                              "The main menu, the arrow at entry " + std::to_string(entry) + ": " +
                                  EntryTitle(entry));
          plan.menuEntry = entry;
          s += "wait 200\nshot " + id + "\nkey Down\n";
        }
        // Ten steps down bring the arrow round to the first entry again; one up is the last.
        return s + "wait 200\nkey Up\nwait 200\n";
      });
      phases_.push_back([this] { return EntryPhase(kMenuEntries); });
      phases_.push_back([this] {
        finalPhase_ = true;
        return "key Esc\nwait " + std::to_string(kSignOffEnds) + "\n";
      });
      return;
    }
    phases_.push_back([=] { return toAdvert + dismissAdvert; });
    for (int entry = 1; entry < kMenuEntries; ++entry) {
      phases_.push_back([this, entry] { return EntryPhase(entry); });
    }
    // C leaves at once, without the sign-off the first run has taken.
    phases_.push_back([this] {
      finalPhase_ = true;
      return std::string("key c\nwait 1000\n");
    });
  }

  std::string EntryPhase(int entry) {
    const std::string settle = "wait " + std::to_string(kSettle) + "\n";
    std::string s = "key Enter\n" + settle;
    if (const articles::Article* article = articles::ArticleForEntry(entry)) {
      const std::string slug = ArticleSlug(*article);
      for (int page = 1; page <= article->pageCount; ++page) {
        std::string id = slug + "-p" + TwoDigits(page);
        bool saved = article->copiesSavedGame && page == article->pageCount;
        Screen& plan =
            Plan(id, ScreenKind::kArticlePage,
                 std::string(article->title) + ", page " + std::to_string(page) + " of " +
                     std::to_string(article->pageCount) + (saved ? ": the saved-game page" : ""));
        plan.menuEntry = entry;
        plan.article = article;
        plan.page = page;
        plan.savedGamePage = saved;
        if (page > 1) s += "key Down\n" + settle;
        s += "shot " + id + "\n";
      }
      return s + "key Esc\n" + settle + "key Down\n" + settle;
    }
    const OtherEntry* other = OtherEntryFor(entry);
    if (other && other->what == OtherEntry::kGreets) {
      Plan("greets", ScreenKind::kGreets, "The greets, at the end of their fade").menuEntry = entry;
      return s + "wait " + std::to_string(kGreetsFaded) + "\nshot greets\nkey Esc\nwait " +
             std::to_string(kGreetsFaded) + "\nkey Down\n" + settle;
    }
    if (other) {
      std::string id = "gallery-" + TwoDigits(entry) + "-question";
      Plan(id, ScreenKind::kGalleryQuestion,
           std::string(other->title) + ": the question before unpacking")
          .menuEntry = entry;
      // The listing is taken on the first file's screen, while the unpacked files are there.
      std::string listing = "listing-" + TwoDigits(entry);
      listingPlan_[listing] = other;
      deferNext_ = true;
      planned_[listing] = Screen{};
      return s + "shot " + id + "\ntype y\\n\n" + settle + "shot " + listing + "\n";
    }
    return s + "key Esc\n" + settle + "key Down\n" + settle;
  }

  // On the first file's screen: the gallery's own directory search in this same DOS, so the
  // files come in the order it types them. Their bytes are read while they are there.
  std::vector<host::ScriptCommand> TakeGalleryListing() {
    std::vector<host::ScriptCommand> none;
    const OtherEntry* other = nullptr;
    for (auto& [name, entryPlan] : listingPlan_)
      if (entryPlan->entry == pendingGallery_) other = entryPlan;
    if (!other) return none;
    const extract::ExtractionOutcome& outcome = gallery::LastExtraction();
    if (outcome.selected == 0 || outcome.written != outcome.selected || outcome.crcFailed) {
      failure_ = "Zephr1.dat did not unpack whole (" + std::to_string(outcome.written) + " of " +
                 std::to_string(outcome.selected) + " members written, " +
                 std::to_string(outcome.crcFailed) + " failing the CRC check); the screen said:\n" +
                 NonBlankRows(host::ScreenText());
      return none;
    }
    std::vector<std::string> names;
    platform::SearchRecord found;
    for (int rc = platform::FindFirst(other->mask, platform::kAttrArchive, found); rc == 0;
         rc = platform::FindNext(found))
      names.push_back(found.name);
    platform::FindClose(found);

    // The first file's screen is the one showing now.
    std::string s;
    for (size_t i = 0; i < names.size(); ++i) {
      GalleryFile file;
      file.name = names[i];
      file.bytes = ReadHostFile(platform::ResolveDosName(names[i]));
      file.art = other->what == OtherEntry::kArtGallery;
      file.menuEntry = other->entry;
      file.sauce = ReadSauce(file.bytes);
      issue_.files.push_back(file);
      std::string id = (file.art ? "ansi-" : "review-") + Lower(names[i]);
      for (char& c : id)
        if (c == '.') c = '-';
      Screen& plan = Plan(id, ScreenKind::kGalleryFile,
                          std::string(other->title) + ": " + names[i] + " as the gallery shows it");
      plan.menuEntry = other->entry;
      plan.galleryFile = static_cast<int>(issue_.files.size()) - 1;
      if (i == 0) {
        Capture(plan, lastMs_);
        planned_.erase(id);
      } else {
        s += "shot " + id + "\n";
      }
      s += "key Space\nwait " + std::to_string(kPromptSettle) + "\n";
    }
    s += "key Down\nwait " + std::to_string(kSettle) + "\n";
    pendingGallery_ = 0;
    return Parse(s + "shot next\n");
  }

  Screen& Plan(const std::string& id, ScreenKind kind, const std::string& caption) {
    Screen& s = planned_[id];
    s.kind = kind;
    s.id = id;
    s.caption = caption;
    return s;
  }

  void Capture(Screen screen, uint64_t ms) {
    lastMs_ = ms;
    if (screen.id.empty()) return;  // a listing point: the file's own plan takes the picture
    const platform::Machine& m = platform::TheMachine();
    screen.textMode = m.videoMode != platform::kModeGraphics;
    bool wantText = screen.kind == ScreenKind::kSetup || screen.kind == ScreenKind::kAdvert ||
                    screen.kind == ScreenKind::kGalleryQuestion ||
                    screen.kind == ScreenKind::kGalleryFile || screen.kind == ScreenKind::kSignOff;
    if (screen.textMode != wantText) {
      failure_ = "the magazine was not showing " + screen.caption +
                 " when expected; its screen:\n" + NonBlankRows(host::ScreenText());
      return;
    }
    if (screen.savedGamePage && !SavedGameCopied()) {
      failure_ = "Zephr2.dat: the saved-game page made no SQ5SAV.ZIP; the page said:\n" +
                 NonBlankRows("mode 13h\n" + TeletypeText());
      return;
    }
    // The mouse pointer is the driver's overlay, wherever the reader's hand left it: not part
    // of the screen the issue shows.
    platform::RenderFrame(screen.frame, ms, false);
    screen.screenText = ScreenWords(screen);
    issue_.screens.push_back(std::move(screen));
    if (progress_) progress_(issue_, issue_.screens.back().caption);
  }

  // What the screen says, as text: the text shot in text mode, the words of an article page
  // read back in the font that drew them, the BIOS's lines on the greets and the saved-game
  // page.
  static std::string ScreenWords(const Screen& screen) {
    if (screen.textMode) return host::ScreenText();
    std::string words;
    if (screen.kind == ScreenKind::kArticlePage) {
      const articles::ArticlePage& page = screen.article->pages[screen.page - 1];
      // A page may have its own x (the news banner): where its lines start.
      int x = page.lineCount > 0 ? page.lines[0].x : screen.article->x;
      for (int i = 1; i < page.lineCount; ++i) x = std::min<int>(x, page.lines[i].x);
      words = ReadArticlePage(x);
    }
    if (screen.kind == ScreenKind::kGreets || screen.savedGamePage) {
      std::string lines = TrimmedRows(TeletypeText());
      if (!words.empty() && !lines.empty()) words += "\n";
      words += lines;
    }
    return words;
  }

  static bool SavedGameCopied() {
    std::error_code ec;
    std::string copy = platform::ResolveDosName("SQ5SAV.ZIP");
    std::string data = platform::ResolveDosName("Zephr2.dat");
    return !copy.empty() && !data.empty() && std::filesystem::is_regular_file(copy, ec) &&
           std::filesystem::is_regular_file(data, ec) && ReadHostFile(copy) == ReadHostFile(data);
  }

  std::vector<host::ScriptCommand> NextPhase() {
    if (phases_.empty()) return {};
    deferNext_ = false;
    std::string text = phases_.front()();
    phases_.pop_front();
    // A gallery's phase goes on from its listing, which knows how many files follow.
    return Parse(text + (phases_.empty() || deferNext_ ? "" : "shot next\n"));
  }

  std::vector<host::ScriptCommand> Parse(const std::string& text) {
    std::vector<host::ScriptCommand> commands;
    std::string error;
    if (!host::ParseScript(text, commands, error)) failure_ = "internal script: " + error;
    return commands;
  }

  const int run_;
  Issue& issue_;
  const WalkProgress& progress_;
  std::deque<std::function<std::string()>> phases_;
  std::map<std::string, Screen> planned_;
  std::map<std::string, const OtherEntry*> listingPlan_;
  int pendingGallery_ = 0;
  uint64_t lastMs_ = 0;
  bool deferNext_ = false;
  bool finalPhase_ = false;
  bool endedAsPlanned_ = false;
  std::string exitScreen_;
  std::string failure_;
};

}  // namespace

std::string ScreenTextPath(const Screen& screen) {
  return screen.screenText.empty() ? "" : "text/" + screen.id + ".txt";
}

std::string GalleryFilePath(const GalleryFile& file) {
  return "gallery/" + file.name;
}

std::string GalleryTextPath(const GalleryFile& file) {
  return file.art ? "" : "text/gallery/" + Lower(file.name) + ".txt";
}

std::string ArticleSlug(const articles::Article& article) {
  std::string slug;
  for (char c : article.title) {
    bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    if (word) {
      slug += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug.empty() ? "entry-" + std::to_string(article.menuEntry) : slug;
}

// Where a screen stands in the issue: the set-up, the menu, the advertisement that breaks
// into it, the entries in menu order, the sign-off.
int PresentationOrder(const Screen& screen) {
  switch (screen.kind) {
    case ScreenKind::kSetup:
      return 0;
    case ScreenKind::kMenu:
      return 1;
    case ScreenKind::kAdvert:
      return 2;
    case ScreenKind::kSignOff:
      return 100;
    default:
      return 10 + screen.menuEntry;
  }
}

bool WalkMagazine(Issue& issue, std::string& error, const WalkProgress& progress) {
  for (int run = 1; run <= 2; ++run) {
    Walker walker(run, issue, progress);
    host::ScriptRunner script;
    script.SetCommands(walker.FirstCommands());
    script.SetShotHandler(
        [&walker](const std::string& name, uint64_t ms, host::ScriptRunner& runner) {
          walker.OnShot(name, ms, runner);
        });
    int code = RunMagazine(std::move(script), "ZEPHYR.EXE");
    if (!walker.Finished(code, error)) return false;
  }
  std::stable_sort(
      issue.screens.begin(), issue.screens.end(),
      [](const Screen& a, const Screen& b) { return PresentationOrder(a) < PresentationOrder(b); });
  return true;
}

}  // namespace exporter
