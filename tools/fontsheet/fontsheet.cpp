// A contact sheet of the 6x6 font: the alphabet, the letters most easily taken for one another
// side by side, then words from the articles, each page drawn by the magazine's own font
// renderer over the article picture in the colours of "picture.pal", rendered by the one
// renderer and scaled 5 wide by 6 high, the 4:3 shape the window gives the 320x200 screen.
//
//   fontsheet OUT_PREFIX PICTURE.PAL ARTICLE.txt [ARTICLE.txt...]
//
// writes OUT_PREFIX-1.png, OUT_PREFIX-2.png, ...: the first page holds the alphabet and the
// pairs, the next pages the distinct words of the articles that hold a, g, p, s or y (the
// letters that read worst in a small font without descenders), in the order they first
// appear, set 12 lines to a page as an article page sets them.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assets/assets.h"
#include "platform/host/shot.h"
#include "platform/machine.h"
#include "platform/render.h"
#include "screens/font_renderer.h"
#include "tools/common/cp437_unicode.h"

namespace {

constexpr int kScaleX = 5;
constexpr int kScaleY = 6;
constexpr int kLineLeft = 20;   // the articles' usual x
constexpr int kLineChars = 48;  // the widest of their lines
constexpr int kLinesPerPage = 12;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frame as the window shows it at 4:3, each pixel a block of kScaleX by kScaleY.
bool WriteScaledPng(const std::string& path, const platform::Frame& frame) {
  platform::Frame scaled;
  scaled.width = frame.width * kScaleX;
  scaled.height = frame.height * kScaleY;
  scaled.pixels.resize(static_cast<size_t>(scaled.width) * scaled.height);
  for (int y = 0; y < scaled.height; ++y) {
    for (int x = 0; x < scaled.width; ++x) {
      scaled.pixels[static_cast<size_t>(y) * scaled.width + x] =
          frame.pixels[(y / kScaleY) * frame.width + x / kScaleX];
    }
  }
  return host::WritePng(path, scaled);
}

// The page lines of an article source (after its first "=== page" line), in CP437.
std::vector<std::string> ArticleLines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(ReadAll(path));
  std::string line;
  bool inPages = false;
  while (std::getline(in, line)) {
    if (line.rfind("===", 0) == 0) {
      inPages = true;
      continue;
    }
    std::string cp437, error;
    if (inPages && tools::Utf8LineToCp437(line, &cp437, &error)) lines.push_back(cp437);
  }
  return lines;
}

bool Telling(const std::string& word) {
  return word.find_first_of("agpsy") != std::string::npos;
}

// Distinct words (letters only, as written) that hold one of the telling letters.
std::vector<std::string> Words(const std::vector<std::string>& lines) {
  std::vector<std::string> words;
  std::set<std::string> seen;
  for (const std::string& line : lines) {
    std::string word;
    for (size_t i = 0; i <= line.size(); ++i) {
      char c = i < line.size() ? line[i] : ' ';
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        word.push_back(c);
        continue;
      }
      if (word.size() > 1 && Telling(word) && seen.insert(word).second) words.push_back(word);
      word.clear();
    }
  }
  return words;
}

std::vector<std::string> SetInLines(const std::vector<std::string>& words) {
  std::vector<std::string> lines(1);
  for (const std::string& w : words) {
    if (!lines.back().empty() && lines.back().size() + 1 + w.size() > kLineChars)
      lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += w;
  }
  return lines;
}

bool DrawPage(const std::string& path, const std::vector<std::string>& lines, size_t first) {
  platform::Machine& m = platform::TheMachine();
  m.videoMode = platform::kModeGraphics;
  std::copy(assets::kArticlePicture, assets::kArticlePicture + 64000, m.graphicsMemory);
  screens::ResetTextCycle();
  for (size_t i = 0; i < kLinesPerPage && first + i < lines.size(); ++i)
    screens::DrawString(kLineLeft, static_cast<int16_t>(20 + 10 * i), lines[first + i]);
  platform::Frame frame;
  platform::RenderFrame(frame, 0, false);
  return WriteScaledPng(path, frame);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: fontsheet OUT_PREFIX PICTURE.PAL ARTICLE.txt...\n");
    return 2;
  }
  std::string palette = ReadAll(argv[2]);
  if (palette.size() != 768) {
    std::fprintf(stderr, "fontsheet: %s is not a 768-byte palette\n", argv[2]);
    return 1;
  }
  platform::ResetMachine();
  std::copy(palette.begin(), palette.end(), platform::TheMachine().dac);

  std::vector<std::string> lines;
  for (int i = 3; i < argc; ++i) {
    std::vector<std::string> more = ArticleLines(argv[i]);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  const std::vector<std::string> first = {
      "abcdefghijklm nopqrstuvwxyz",
      "ABCDEFGHIJKLM NOPQRSTUVWXYZ 0123456789",
      "",
      "a o   g 9   p P F   s S   y 3   k K   l I",
      "ao oa  g9 9g  pPF FPp  sS Ss  y3 3y  kK lI",
      "",
      "gossip  on a board, at a party or in a queue",
      "says  pays  yes  spy  gaps  page  easy  grasp",
      "The quick brown fox jumps over the lazy dog.",
      "Sphinx of black quartz, judge my vow!",
  };
  int pages = 0;
  bool ok = DrawPage(std::string(argv[1]) + "-" + std::to_string(++pages) + ".png", first, 0);
  std::vector<std::string> set = SetInLines(Words(lines));
  for (size_t at = 0; ok && at < set.size(); at += kLinesPerPage)
    ok = DrawPage(std::string(argv[1]) + "-" + std::to_string(++pages) + ".png", set, at);
  if (!ok) {
    std::fprintf(stderr, "fontsheet: cannot write %s-%d.png\n", argv[1], pages);
    return 1;
  }
  std::printf("%d pages\n", pages);
  return 0;
}
