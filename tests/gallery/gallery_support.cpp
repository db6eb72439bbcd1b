/*
 * Prepares what gallery tests feed in and what they expect back: key scripts, source art, text
 * screens, file listings and sound levels. Names read from the archive's local headers lead to the
 * source files, whose bytes go through the platform's ANSI interpreter to give either a full
 * screen of cells or its layout figures. A captured screen can then be compared with such cells,
 * position by position. The functions keep no state between calls and read only their arguments
 * and the files on disk.
 */
#include "gallery_support.h"

#include <algorithm>
#include <filesystem>

#include "platform/ansi.h"
#include "scenario.h"

namespace gallery_test {
namespace fs = std::filesystem;

// The doubled backslash leaves a literal \n inside the type command, while the real newlines
// separate script lines. With downs 2 and menuMs 500 the lines after it are "wait 500", "key Down
// Down", "key Enter" and "wait 300".
std::string OpenEntry(int downs, const char* setup, int menuMs) {
  std::string script =
      std::string("type ") + setup + "\\n\nwait " + std::to_string(menuMs) + "\nkey";
  for (int i = 0; i < downs; ++i) script += " Down";
  return script + "\nkey Enter\nwait 300\n";
}

// The members of "Zephr1.dat" with this extension, in the order of the archive: the order in
// which the extraction creates them, and so the order in which DOS lists them.
std::vector<std::string> SourceNames(const std::string& extension) {
  std::string zip = scenario::ReadFile(std::string(ZEPHYR_DISK) + "/Zephr1.dat");
  auto le = [&](size_t at, int bytes) {
    uint32_t v = 0;
    // Starts at the highest byte, so 34 12 gives 0x1234. The cast keeps bytes from 0x80 up from
    // being sign-extended where char is signed.
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(zip[at + i]);
    return v;
  };
  std::vector<std::string> names;
  for (size_t at = 0; at + 30 <= zip.size() && zip.compare(at, 4, "PK\x03\x04") == 0;) {
    uint32_t packed = le(at + 18, 4), nameLength = le(at + 26, 2), extra = le(at + 28, 2);
    std::string name = zip.substr(at + 30, nameLength);
    if (fs::path(name).extension() == "." + extension) names.push_back(name);
    // Nothing is unpacked: the step relies on the compressed size in the local header, and the
    // loop ends at the first record with another signature, such as the central directory.
    at += 30 + nameLength + extra + packed;
  }
  return names;
}

std::string ReadSource(const std::string& name) {
  return scenario::ReadFile(std::string(GALLERY_SOURCES) + "/" + name);
}

std::vector<uint8_t> TypedScreen(const std::string& bytes) {
  // 80 columns by 25 rows, two bytes a cell: the character, then its attribute, here blanks in
  // light grey on black.
  std::vector<uint8_t> cells(4000);
  for (size_t i = 0; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = 0x07;
  }
  platform::AnsiScreen screen;
  platform::AnsiReset(screen, cells.data());
  // 1Ah ends a text file under DOS, so what follows it, such as a SAUCE record, is not drawn.
  // Without one, find gives npos and the whole text is fed.
  platform::AnsiFeed(screen, std::string_view(bytes).substr(0, bytes.find('\x1a')));
  return cells;
}

Layout TypedLayout(const std::string& bytes) {
  // Zeros rather than blanks, so that writing a space also changes a cell and counts towards the
  // lowest row.
  std::vector<uint8_t> cells(4000, 0);
  platform::AnsiScreen screen;
  platform::AnsiReset(screen, cells.data());
  Layout layout;
  std::string_view shown = std::string_view(bytes).substr(0, bytes.find('\x1a'));
  for (char c : shown) {
    // Taken before the byte is fed, since writing may move the cursor to another row; it counts
    // from 0, hence the + 1 below.
    int row = screen.row;
    std::vector<uint8_t> before = cells;
    platform::AnsiFeed(screen, static_cast<uint8_t>(c));
    // A written character is the one change on the row the cursor stood on.
    if (screen.scrolls == layout.scrolls && cells != before)
      layout.lowestRow = std::max(layout.lowestRow, row + 1);
    layout.scrolls = screen.scrolls;
  }
  // SAUCE: the last 128 bytes, "SAUCE00", the number of rows at offset 98 (little-endian).
  if (bytes.size() >= 128 && bytes.compare(bytes.size() - 128, 7, "SAUCE00") == 0) {
    size_t at = bytes.size() - 128 + 98;
    layout.sauceRows = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
  }
  return layout;
}

std::string FirstDifference(const std::vector<uint8_t>& shown,
                            const std::vector<uint8_t>& expected) {
  if (shown.size() != 4000 || expected.size() != 4000)
    return "size " + std::to_string(shown.size());
  for (int i = 0; i < 2000; ++i) {
    int row = i / 80 + 1, column = i % 80 + 1;
    // These 14 cells, indexes 1954 to 1967, may differ without being reported.
    if (row == 25 && column >= 35 && column <= 48) continue;
    if (shown[i * 2] != expected[i * 2] || shown[i * 2 + 1] != expected[i * 2 + 1])
      return "row " + std::to_string(row) + " column " + std::to_string(column);
  }
  return "";
}

std::vector<std::string> DiskListing(const std::vector<std::string>& files,
                                     const std::vector<std::string>& extra) {
  std::vector<std::string> names;
  for (const std::string& f : files) {
    if (f != "*") {
      names.push_back(f);
      continue;
    }
    for (const auto& e : fs::directory_iterator(ZEPHYR_DISK))
      if (e.is_regular_file() && e.path().filename() != "zephyr")
        names.push_back(e.path().filename().string());
  }
  names.insert(names.end(), extra.begin(), extra.end());
  // Directory iteration has no fixed order, so sorting is what makes two listings comparable.
  // Duplicates are kept.
  std::sort(names.begin(), names.end());
  return names;
}

// Mean square of the samples, at 10,000 to each unit of time: 0.5 to 1.0 covers samples 5,000 to
// 9,999. Samples past the end of wav count as silence, because the divisor stays the full span; to
// must be greater than from.
double Energy(const std::vector<int16_t>& wav, double from, double to) {
  size_t a = static_cast<size_t>(from * 10000), b = static_cast<size_t>(to * 10000);
  double e = 0;
  for (size_t i = a; i < b && i < wav.size(); ++i) e += double(wav[i]) * wav[i];
  return e / double(b - a);
}

}  // namespace gallery_test
