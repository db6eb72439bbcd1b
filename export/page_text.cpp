#include "export/page_text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "assets/assets.h"
#include "platform/cp437.h"
#include "platform/machine.h"
#include "platform/render.h"

namespace exporter {
namespace {

constexpr int kSlots = 12;
constexpr int kFirstSlotY = 20;
constexpr int kSlotStep = 10;
constexpr int kCell = 6;
// The font renderer's ink runs through these three colours, two pixel rows each.
constexpr uint8_t kInkLow = 35;
constexpr uint8_t kInkHigh = 37;

// For each pattern of a cell, the code that draws it (`seen`: the columns on the screen). Where
// several codes share a glyph (the blanks 0, 32 and 255, for one) the first in reading order wins:
// printable ASCII, then the upper half, then the control codes' pictures.
int CodeForGlyph(const std::array<uint8_t, kCell>& rows, uint8_t seen) {
  static const auto order = [] {
    std::array<int, 256> codes{};
    int n = 0;
    for (int c = 0x20; c < 0x7F; ++c) codes[n++] = c;
    for (int c = 0x80; c < 0x100; ++c) codes[n++] = c;
    for (int c = 0x01; c < 0x20; ++c) codes[n++] = c;
    codes[n++] = 0x7F;
    codes[n++] = 0x00;
    return codes;
  }();
  for (int code : order) {
    const uint8_t* glyph = assets::kGlyphTable + kCell * code;
    bool same = true;
    // The renderer draws six columns; the glyph sheet's last two bits are never set.
    for (int r = 0; r < kCell && same; ++r) same = (glyph[r] & seen) == rows[r];
    if (same) return code;
  }
  return -1;
}

}  // namespace

std::string Cp437Text(const std::string& bytes) {
  return platform::Cp437ToUtf8(bytes);
}

std::string DosTextToUtf8(const std::string& bytes) {
  std::string text, run;
  const size_t end = std::min(bytes.find('\x1a'), bytes.size());
  for (size_t i = 0; i < end; ++i) {
    const char c = bytes[i];
    if (c == '\r' && i + 1 < end && bytes[i + 1] == '\n') continue;
    if (c == '\n' || c == '\t') {
      text += Cp437Text(run);
      run.clear();
      text += c;
    } else {
      run += c;
    }
  }
  return text + Cp437Text(run);
}

std::string ReadArticlePage(int x) {
  const uint8_t* screen = platform::TheMachine().graphicsMemory;
  std::string text, blankRun;
  for (int slot = 0; slot < kSlots; ++slot) {
    const int y = kFirstSlotY + slot * kSlotStep;
    std::string cp437;
    std::string line;
    // A line may end in a cell whose sixth column would be pixel 320: letters leave it empty.
    for (int cx = x; cx + kCell - 1 <= platform::kGraphicsWidth; cx += kCell) {
      std::array<uint8_t, kCell> rows{};
      const uint8_t seen = cx + kCell <= platform::kGraphicsWidth ? 0xFC : 0xF8;
      for (int r = 0; r < kCell; ++r)
        for (int k = 0; k < kCell && cx + k < platform::kGraphicsWidth; ++k) {
          uint8_t p = screen[(y + r) * platform::kGraphicsWidth + cx + k];
          if (p >= kInkLow && p <= kInkHigh) rows[r] |= static_cast<uint8_t>(0x80 >> k);
        }
      int code = CodeForGlyph(rows, seen);
      if (code < 0) {
        line += Cp437Text(cp437) + "\xEF\xBF\xBD";
        cp437.clear();
      } else {
        cp437 += static_cast<char>(code);
      }
    }
    line += Cp437Text(cp437);
    size_t end = line.find_last_not_of(' ');
    line = end == std::string::npos ? "" : line.substr(0, end + 1);
    if (line.empty()) {
      blankRun += "\n";
      continue;
    }
    text += blankRun + line + "\n";
    blankRun.clear();
  }
  return text;
}

}  // namespace exporter
