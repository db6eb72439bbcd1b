// A score resolved into what a four-channel module holds: samples, patterns of cells, order.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "tools/mkmod/score.h"
#include "tools/mkmod/synth.h"

namespace mkmod {

constexpr int kChannels = 4;
constexpr int kRows = 64;
constexpr int kSampleSlots = 31;

struct Cell {
  int period = 0;  // 0: no note
  int sample = 0;  // 1..31, 0: none
  int effect = 0;
  int parameter = 0;
};

using Pattern = std::array<std::array<Cell, kChannels>, kRows>;

struct Song {
  std::string title;
  std::vector<Sample> samples;  // slot 1 first
  std::vector<Pattern> patterns;
  std::vector<int> order;
  double seconds = 0.0;  // until the order starts again, at the score's speed and tempo
};

// Throws std::runtime_error naming the track and row of the first fault.
Song BuildSong(const Score& score);

}  // namespace mkmod
