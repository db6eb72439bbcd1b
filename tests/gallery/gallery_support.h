// What the gallery tests share: the scripts that open a menu entry, the pieces' sources and
// the screen a typed piece must leave behind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gallery_test {

// Sound Blaster set-up, `menuMs` in the menu, then `downs` presses of Down and Enter, well
// before the interlude (about a second into the menu).
std::string OpenEntry(int downs, const char* setup = "1", int menuMs = 100);
// The source files of one kind ("ANS" or "TXT") in the order the directory search gives them.
std::vector<std::string> SourceNames(const std::string& extension);
std::string ReadSource(const std::string& name);
// The 4,000 bytes of text memory after DOS typed `bytes` with ANSI.SYS loaded onto a clear
// screen (TYPE stops at the first Ctrl-Z).
std::vector<uint8_t> TypedScreen(const std::string& bytes);
// How a piece lays itself out when typed onto a clear screen: the rows that scrolled off the
// top on the way, the lowest row (1-based) a character was written on, and the height its
// SAUCE record gives (0 without one).
struct Layout {
  int scrolls = 0;
  int lowestRow = 0;
  int sauceRows = 0;
};
Layout TypedLayout(const std::string& bytes);
// The row and column of the first cell where two text screens differ, ignoring the blinking
// "DiSPLAY DONE" prompt on row 25; empty when they agree.
std::string FirstDifference(const std::vector<uint8_t>& shown,
                            const std::vector<uint8_t>& expected);
// The disk folder's files as a run lays them out, with the given extra names.
std::vector<std::string> DiskListing(const std::vector<std::string>& files,
                                     const std::vector<std::string>& extra = {});
// Mean square of the WAV samples between two times (seconds; 10,000 samples a second).
double Energy(const std::vector<int16_t>& wav, double from, double to);

}  // namespace gallery_test
