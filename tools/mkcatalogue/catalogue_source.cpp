/*
 * Reads one catalogue source into memory and refuses it at the first broken rule, so a caller gets
 * a whole source or one message. The lines are loaded first, then the header goes into a map up to
 * the first separator, and the presence of an "entry" key decides whether the body is read as
 * article pages or as screen lines. A shared cursor runs through these steps: the header reader
 * leaves it on the separator, and the body readers continue from there. Header keys are removed as
 * they are taken, so what remains is unknown.
 */
#include "tools/mkcatalogue/catalogue_source.h"

#include <charconv>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "tools/common/cp437_unicode.h"

namespace mkcatalogue {
namespace {

constexpr int kScreenWidth = 320;
constexpr int kCellWidth = 6;
constexpr int kMaxStringLength = 255;  // the length byte of the magazine's strings

// The text of one file and the cursor shared by the header and body readers. The error string
// belongs to the caller and must outlive the reader.
struct Reader {
  std::string path;
  std::vector<std::string> lines;
  size_t next = 0;  // index of the next unread line
  std::string* error;

  // Takes a zero-based line index and reports it counted from 1, so index 0 reads as "path:1:". It
  // returns false so that a caller can report and leave in one statement.
  bool Fail(size_t index, const std::string& message) {
    *error = path + ":" + std::to_string(index + 1) + ": " + message;
    return false;
  }
};

bool LoadLines(Reader& reader) {
  std::ifstream in(reader.path, std::ios::binary);
  if (!in) {
    *reader.error = reader.path + ": cannot open";
    return false;
  }
  std::stringstream all;
  all << in.rdbuf();
  const std::string text = all.str();
  // The final line end is required so that the search below finds one for every line. The check
  // also refuses an empty file, so a loaded file has at least one line, which ReadHeader relies on
  // when it reports the last one.
  if (text.empty() || text.back() != '\n') {
    *reader.error = reader.path + ": the file must end with a line end";
    return false;
  }
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();  // tolerate DOS line ends
    reader.lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

// Succeeds only when the number uses up the whole text: "12" passes, while "12a", " 12", "+12" and
// an empty text fail. The value may have been overwritten even on failure.
bool ParseInt(std::string_view text, int* value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

bool IsSeparator(const std::string& line) {
  return line.rfind("===", 0) == 0;
}

// The header: "key: value" lines, blank lines and # comments, up to the first separator.
bool ReadHeader(Reader& reader, std::map<std::string, std::pair<std::string, size_t>>* keys) {
  for (; reader.next < reader.lines.size(); ++reader.next) {
    const std::string& line = reader.lines[reader.next];
    // The cursor stays on the separator, because the body readers check that line themselves.
    if (IsSeparator(line)) return true;
    if (line.empty() || line[0] == '#') continue;
    // The first colon followed by a blank splits the line, so "title: One: two" gives the value
    // "One: two". A line such as "x:20" has no such split and is refused.
    const size_t colon = line.find(": ");
    if (colon == std::string::npos || colon == 0) {
      return reader.Fail(reader.next, "expected \"key: value\" in the header");
    }
    const std::string key = line.substr(0, colon);
    if (keys->count(key)) return reader.Fail(reader.next, "\"" + key + "\" given twice");
    (*keys)[key] = {line.substr(colon + 2), reader.next};
  }
  return reader.Fail(reader.lines.size() - 1, "no \"===\" line: the file has no body");
}

// Converts one body line and holds it to the width; a filled slot must show something.
bool ReadText(Reader& reader, size_t index, int width, std::string* cp437) {
  const std::string& utf8 = reader.lines[index];
  std::string why;
  if (!tools::Utf8LineToCp437(utf8, cp437, &why)) return reader.Fail(index, why);
  if (!cp437->empty() && cp437->back() == ' ') {
    return reader.Fail(index, "trailing blank; a line's length must be what it shows");
  }
  // Measured after conversion, when one byte is one cell. In UTF-8 a block glyph such as █ takes
  // three bytes and would be counted as three cells.
  if (static_cast<int>(cp437->size()) > width) {
    return reader.Fail(index, "line of " + std::to_string(cp437->size()) +
                                  " characters is longer than the width of " +
                                  std::to_string(width));
  }
  return true;
}

// A line of `width` cells drawn from x must keep its ink on the screen. Letters leave the
// sixth column of their cell empty, so the last cell may reach one pixel past the edge.
bool FitsScreen(int x, int width) {
  // With x 3 and 53 cells the sum is 3 + 318 = 321, which just passes; x 4 gives 322 and fails. An
  // empty line passes at any x that is not negative.
  return x >= 0 && x + kCellWidth * width <= kScreenWidth + 1;
}

// Hands out header values and erases each key once it is accepted. The order matters: NoneLeft
// must come after all the other requests, or it would report keys not yet asked for.
class KeyTaker {
 public:
  KeyTaker(Reader& reader, std::map<std::string, std::pair<std::string, size_t>>& keys)
      : reader_(reader), keys_(keys) {}

  bool Int(const std::string& key, int low, int high, int* value) {
    auto it = keys_.find(key);
    if (it == keys_.end()) return Missing(key);
    // ParseInt stores the number before the range is tested, so a refused value may still have
    // reached the caller's variable.
    if (!ParseInt(it->second.first, value) || *value < low || *value > high) {
      return reader_.Fail(it->second.second, "\"" + key + "\" must be a number from " +
                                                 std::to_string(low) + " to " +
                                                 std::to_string(high));
    }
    keys_.erase(it);
    return true;
  }
  bool Text(const std::string& key, std::string* value) {
    auto it = keys_.find(key);
    if (it == keys_.end()) return Missing(key);
    *value = it->second.first;
    keys_.erase(it);
    return true;
  }
  // A key that is absent counts as success and leaves the value as the caller set it.
  bool Optional(const std::string& key, std::string* value) {
    if (!keys_.count(key)) return true;
    return Text(key, value);
  }
  // Every key must have been taken: an unknown one is most likely a misspelt known one.
  bool NoneLeft() {
    if (keys_.empty()) return true;
    // The map is sorted by key, so with several unknown keys the alphabetically first is reported,
    // not the first in the file.
    return reader_.Fail(keys_.begin()->second.second,
                        "unknown header key \"" + keys_.begin()->first + "\"");
  }

 private:
  bool Missing(const std::string& key) {
    *reader_.error = reader_.path + ": the header lacks \"" + key + "\"";
    return false;
  }
  Reader& reader_;
  std::map<std::string, std::pair<std::string, size_t>>& keys_;
};

// "=== page N ===" or "=== page N at x X ==="
bool ParsePageSeparator(const std::string& line, int* number, int* x) {
  // Reading by words makes the amount of space between them irrelevant. Without an "at" part x is
  // left untouched, so the caller must set it to the default beforehand.
  std::istringstream in(line);
  std::string open, word, close;
  if (!(in >> open >> word >> *number) || open != "===" || word != "page") return false;
  std::string at;
  if (!(in >> at)) return false;
  if (at == "at") {
    std::string xWord;
    if (!(in >> xWord >> *x) || xWord != "x" || !(in >> at)) return false;
  }
  std::string rest;
  // The closing mark must be the last word; anything after it refuses the line.
  return at == "===" && !(in >> rest);
}

bool ReadArticle(Reader& reader, KeyTaker& keys, ArticleSource* article) {
  int pageCount = 0, x = 0;
  std::string lastPage;
  if (!keys.Int("entry", 1, 10, &article->entry) || !keys.Text("title", &article->title) ||
      !keys.Int("x", 0, 319, &x) || !keys.Int("width", 1, kMaxStringLength, &article->width) ||
      !keys.Int("pages", 1, 99, &pageCount) || !keys.Optional("last-page", &lastPage) ||
      !keys.NoneLeft()) {
    return false;
  }
  // An empty value passes here and is treated like a missing key.
  if (!lastPage.empty() && lastPage != "copy-saved-game") {
    *reader.error = reader.path + ": \"last-page\" knows only \"copy-saved-game\"";
    return false;
  }
  article->x = static_cast<int16_t>(x);
  article->copiesSavedGame = !lastPage.empty();
  // Checks the header's x with the widest line allowed: x 20 and width 48 end at 20 + 288 = 308.
  // Pages that set their own x are checked again below with their real line lengths.
  if (!FitsScreen(x, article->width)) {
    *reader.error = reader.path + ": a line of the full width " + std::to_string(article->width) +
                    " at x " + std::to_string(x) + " runs off the screen";
    return false;
  }
  while (reader.next < reader.lines.size()) {
    const size_t at = reader.next++;
    // Starts from the article's x, which holds for the page unless its separator names another.
    int number = 0, pageX = x;
    if (!ParsePageSeparator(reader.lines[at], &number, &pageX)) {
      return reader.Fail(at, "expected \"=== page N ===\" or \"=== page N at x X ===\"");
    }
    // Page numbers must run 1, 2, 3 without gaps: with two pages stored, only 3 is accepted.
    if (number != static_cast<int>(article->pages.size()) + 1) {
      return reader.Fail(at, "page " + std::to_string(number) + " where page " +
                                 std::to_string(article->pages.size() + 1) + " belongs");
    }
    if (pageX < 0 || pageX > 319) return reader.Fail(at, "x must be from 0 to 319");
    SourcePage page;
    page.x = static_cast<int16_t>(pageX);
    bool anyText = false;
    while (reader.next < reader.lines.size() && !IsSeparator(reader.lines[reader.next])) {
      const size_t index = reader.next++;
      // Tested before the line is added, so the error points at the thirteenth line itself. Blank
      // lines count as slots too.
      if (page.slots.size() == kSlotsPerPage) {
        return reader.Fail(index, "page " + std::to_string(number) + " has more than " +
                                      std::to_string(kSlotsPerPage) + " slot lines");
      }
      std::string text;
      if (!ReadText(reader, index, article->width, &text)) return false;
      // A page of its own x (the news banner) is held to the screen line by line.
      if (!FitsScreen(pageX, static_cast<int>(text.size()))) {
        return reader.Fail(index,
                           "at x " + std::to_string(pageX) + " this line runs off the screen");
      }
      // Must come before the move below, which gives the text away.
      anyText = anyText || !text.empty();
      page.slots.push_back(std::move(text));
    }
    // Too few lines are reported at the page's separator, since there is no single line to blame.
    if (page.slots.size() != kSlotsPerPage) {
      return reader.Fail(at, "page " + std::to_string(number) + " has " +
                                 std::to_string(page.slots.size()) + " slot lines, not " +
                                 std::to_string(kSlotsPerPage));
    }
    if (!anyText) return reader.Fail(at, "page " + std::to_string(number) + " is empty");
    article->pages.push_back(std::move(page));
  }
  if (static_cast<int>(article->pages.size()) != pageCount) {
    *reader.error = reader.path + ": " + std::to_string(article->pages.size()) +
                    " pages, but the header says " + std::to_string(pageCount);
    return false;
  }
  return true;
}

bool ReadScreen(Reader& reader, KeyTaker& keys, ScreenSource* screen) {
  int lineCount = 0;
  if (!keys.Text("screen", &screen->screen) || !keys.Int("lines", 1, 25, &lineCount) ||
      !keys.Int("width", 1, 80, &screen->width) || !keys.NoneLeft()) {
    return false;
  }
  // Greets go through the BIOS in the 320x200 mode, 40 columns; the sign-off is 80x25 text.
  const std::map<std::string, std::pair<int, int>> kScreens = {{"greets", {13, 40}},
                                                               {"signoff", {4, 80}}};
  auto known = kScreens.find(screen->screen);
  if (known == kScreens.end()) {
    *reader.error = reader.path + ": \"screen\" is \"greets\" or \"signoff\"";
    return false;
  }
  // The line count must match exactly, while the width may be smaller: greets needs 13 lines and
  // may declare 30 columns, but not 41.
  if (lineCount != known->second.first || screen->width > known->second.second) {
    *reader.error = reader.path + ": the " + screen->screen + " screen has " +
                    std::to_string(known->second.first) + " lines of at most " +
                    std::to_string(known->second.second) + " characters";
    return false;
  }
  // This line exists, because ReadHeader succeeds only with the cursor on a separator.
  const size_t at = reader.next++;
  if (reader.lines[at] != "=== lines ===") return reader.Fail(at, "expected \"=== lines ===\"");
  // Everything to the end of the file is text, blank lines included, and a further line starting
  // with "===" is not treated as a separator.
  for (; reader.next < reader.lines.size(); ++reader.next) {
    std::string text;
    if (!ReadText(reader, reader.next, screen->width, &text)) return false;
    screen->lines.push_back(std::move(text));
  }
  if (static_cast<int>(screen->lines.size()) != lineCount) {
    return reader.Fail(at, std::to_string(screen->lines.size()) + " lines, but the header says " +
                               std::to_string(lineCount));
  }
  return true;
}

}  // namespace

bool ReadSource(const std::string& path, Source* source, std::string* error) {
  Reader reader{path, {}, 0, error};
  if (!LoadLines(reader)) return false;
  std::map<std::string, std::pair<std::string, size_t>> header;
  if (!ReadHeader(reader, &header)) return false;
  source->path = path;
  // An article that lacks "entry" is therefore read as a screen, and the error will speak of the
  // missing "screen" key.
  source->isArticle = header.count("entry") != 0;
  KeyTaker keys(reader, header);
  return source->isArticle ? ReadArticle(reader, keys, &source->article)
                           : ReadScreen(reader, keys, &source->screen);
}

}  // namespace mkcatalogue
