// mkmod SCORE OUTPUT.mod: writes the four-channel module a score describes, with its
// instruments synthesised, and tells how long the tune plays before it starts again.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "tools/mkmod/modfile.h"
#include "tools/mkmod/score.h"
#include "tools/mkmod/song.h"

// Parses the score, builds the song and lays out the module in memory, and opens the output only
// when the bytes are complete. Faults in the score arrive as exceptions from any of those steps
// and end in the one catch, which prefixes the score's path. A wrong call exits with 2, other
// failures with 1.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkmod SCORE OUTPUT.mod\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << "mkmod: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    mkmod::Song song = mkmod::BuildSong(mkmod::ParseScore(text.str()));
    std::vector<uint8_t> bytes = mkmod::WriteModule(song);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[2]);
    std::printf("mkmod: %s: %zu positions, %zu patterns, %zu samples, %zu bytes, %.1f s\n", argv[2],
                song.order.size(), song.patterns.size(), song.samples.size(), bytes.size(),
                song.seconds);
  } catch (const std::exception& error) {
    std::cerr << "mkmod: " << argv[1] << ": " << error.what() << "\n";
    // This also deletes a module left by an earlier run, so a failed build does not leave a stale
    // tune that looks current.
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
