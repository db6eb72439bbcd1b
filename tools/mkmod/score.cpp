/*
 * Reads the score one line at a time into a Score. While a track is open its lines are rows up to
 * `end`; otherwise the first word decides what a line declares. Each fault goes through Fail, so
 * the first one ends the parse with its line number. Names that refer to tracks, patterns or
 * instruments are stored as written, and BuildSong looks them up later, so declarations may come
 * in any order.
 */
#include "tools/mkmod/score.h"

#include <sstream>
#include <stdexcept>

namespace mkmod {
namespace {

[[noreturn]] void Fail(int line, const std::string& message) {
  throw std::runtime_error("line " + std::to_string(line) + ": " + message);
}

// A # starts a comment only at the beginning of a word, so that notes such as F#3 survive.
std::vector<std::string> SplitWords(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string word;
  while (in >> word) {
    if (word[0] == '#') break;
    words.push_back(word);
  }
  return words;
}

int ParseNumber(const std::string& word, int line) {
  try {
    size_t used = 0;
    int value = std::stoi(word, &used);
    // stoi stops at the first character it cannot use: "12x" gives 12 with used = 2, and the size
    // test sends it to Fail. Numbers out of range throw and end there too.
    if (used == word.size()) return value;
  } catch (const std::exception&) {
  }
  Fail(line, "'" + word + "' is not a number");
}

TrackRef ParseTrackRef(const std::string& word, int line) {
  TrackRef ref;
  if (word == "-") return ref;
  // "lead-12" becomes track lead shifted by -12. The search starts at the second character, so a
  // sign later in a track's own name would be taken for a shift.
  size_t sign = word.find_first_of("+-", 1);
  ref.track = word.substr(0, sign);
  if (sign != std::string::npos) ref.transpose = ParseNumber(word.substr(sign), line);
  return ref;
}

}  // namespace

Score ParseScore(const std::string& text) {
  Score score;
  std::istringstream in(text);
  std::string raw;
  int lineNumber = 0;
  TrackSpec* openTrack = nullptr;
  while (std::getline(in, raw)) {
    ++lineNumber;
    std::vector<std::string> words = SplitWords(raw);
    if (words.empty()) continue;
    const std::string& head = words[0];
    // This comes before the keywords, so a row line that begins with a word like `order` still
    // belongs to the track.
    if (openTrack) {
      if (head == "end") {
        // The empty test must come first, as it guards the remainder against division by zero.
        // BuildSong repeats short tracks to fill 64 rows: 16 rows play four times, while 48 would
        // break off mid-repeat and are refused.
        if (openTrack->rows.empty() || 64 % openTrack->rows.size() != 0) {
          Fail(openTrack->line, "track " + openTrack->name + " has " +
                                    std::to_string(openTrack->rows.size()) +
                                    " rows; it needs 64 or a length that divides 64");
        }
        openTrack = nullptr;
        continue;
      }
      for (const std::string& word : words) {
        // Bars are only for the reader's eye and take up no row.
        if (word != "|") openTrack->rows.push_back(word);
      }
      continue;
    }
    if (head == "title") {
      // The title comes from the raw line, not from the words, so inner spaces and any # are kept.
      size_t start = raw.find_first_not_of(" \t", raw.find("title") + 5);
      score.title = start == std::string::npos ? "" : raw.substr(start);
      // A module keeps 20 bytes of title; a longer one would show cut off in every tracker.
      if (score.title.size() > 20)
        Fail(lineNumber, "the title \"" + score.title + "\" has " +
                             std::to_string(score.title.size()) +
                             " characters; a module holds at most 20");
    } else if (head == "speed" && words.size() == 2) {
      score.speed = ParseNumber(words[1], lineNumber);
      if (score.speed < 1 || score.speed > 31) Fail(lineNumber, "speed runs from 1 to 31");
    } else if (head == "tempo" && words.size() == 2) {
      score.tempo = ParseNumber(words[1], lineNumber);
      if (score.tempo < 32 || score.tempo > 255) Fail(lineNumber, "tempo runs from 32 to 255");
    } else if (head == "instrument" && words.size() >= 3) {
      InstrumentSpec instrument;
      instrument.name = words[1];
      instrument.kind = words[2];
      instrument.line = lineNumber;
      for (size_t i = 3; i < words.size(); ++i) {
        size_t equals = words[i].find('=');
        if (equals == std::string::npos) Fail(lineNumber, "expected key=value, got " + words[i]);
        // The split is at the first =, and a repeated key keeps its last value. Keys are not
        // checked here; SynthesizeSample rejects those its kind does not know.
        instrument.params[words[i].substr(0, equals)] = words[i].substr(equals + 1);
      }
      for (const InstrumentSpec& other : score.instruments) {
        if (other.name == instrument.name)
          Fail(lineNumber, "instrument " + instrument.name + " twice");
      }
      score.instruments.push_back(instrument);
    } else if (head == "drum" && (words.size() == 3 || words.size() == 4)) {
      if (words[1].size() != 1) Fail(lineNumber, "a drum is one letter");
      DrumSpec drum{words[2], words.size() == 4 ? ParseNumber(words[3], lineNumber) : 0};
      score.drums[words[1][0]] = drum;
    } else if (head == "track" && (words.size() == 2 || words.size() == 3)) {
      if (score.tracks.count(words[1])) Fail(lineNumber, "track " + words[1] + " twice");
      TrackSpec& track = score.tracks[words[1]];
      track.name = words[1];
      track.instrument = words.size() == 3 ? words[2] : "";
      track.line = lineNumber;
      // The pointer stays valid because a std::map does not move its elements when others are
      // added.
      openTrack = &track;
    } else if (head == "pattern" && words.size() == 6) {
      if (score.patterns.count(words[1])) Fail(lineNumber, "pattern " + words[1] + " twice");
      PatternSpec& pattern = score.patterns[words[1]];
      pattern.name = words[1];
      pattern.line = lineNumber;
      for (int channel = 0; channel < 4; ++channel) {
        pattern.channels[channel] = ParseTrackRef(words[2 + channel], lineNumber);
      }
    } else if (head == "order") {
      // Several order lines add up to one sequence.
      score.order.insert(score.order.end(), words.begin() + 1, words.end());
    } else {
      Fail(lineNumber, "cannot read '" + raw + "'");
    }
  }
  if (openTrack) Fail(openTrack->line, "track " + openTrack->name + " has no end");
  if (score.order.empty()) Fail(lineNumber, "no order");
  // WriteModule's order table has exactly 128 entries.
  if (score.order.size() > 128) Fail(lineNumber, "more than 128 positions");
  return score;
}

}  // namespace mkmod
