// The readable score that mkmod turns into a module: instruments, drum letters, tracks of
// rows for one channel, patterns of four tracks and the order they play in.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

namespace mkmod {

struct InstrumentSpec {
  std::string name;
  std::string kind;  // kick, snare, hat, bass, pad, lead, pluck
  std::map<std::string, std::string> params;
  int line = 0;
};

struct DrumSpec {
  std::string instrument;
  int semitones = 0;  // above the instrument's own pitch
};

struct TrackSpec {
  std::string name;
  std::string instrument;  // empty for a drum track
  std::vector<std::string> rows;
  int line = 0;
};

// One channel of a pattern: a track, shifted by some semitones.
struct TrackRef {
  std::string track;  // empty: the channel is silent
  int transpose = 0;
};

struct PatternSpec {
  std::string name;
  std::array<TrackRef, 4> channels;
  int line = 0;
};

struct Score {
  std::string title;
  int speed = 6;
  int tempo = 125;
  std::vector<InstrumentSpec> instruments;
  std::map<char, DrumSpec> drums;
  std::map<std::string, TrackSpec> tracks;
  std::map<std::string, PatternSpec> patterns;
  std::vector<std::string> order;
};

// Throws std::runtime_error naming the line of the first fault.
Score ParseScore(const std::string& text);

}  // namespace mkmod
