#include "tools/mkmod/pitch.h"

#include <cctype>
#include <cmath>
#include <map>

namespace mkmod {
namespace {

int PitchClassOf(char letter) {
  switch (letter) {
    case 'C':
      return 0;
    case 'D':
      return 2;
    case 'E':
      return 4;
    case 'F':
      return 5;
    case 'G':
      return 7;
    case 'A':
      return 9;
    case 'B':
      return 11;
    default:
      return -1;
  }
}

// Root letter with its sharp or flat; returns the characters used, 0 when none.
size_t ParseRoot(const std::string& text, int* pitchClass) {
  if (text.empty()) return 0;
  int base = PitchClassOf(text[0]);
  if (base < 0) return 0;
  size_t used = 1;
  if (text.size() > 1 && text[1] == '#') {
    ++base;
    ++used;
  } else if (text.size() > 1 && text[1] == 'b') {
    --base;
    ++used;
  }
  *pitchClass = (base + 12) % 12;
  return used;
}

const std::map<std::string, std::vector<int>>& Qualities() {
  // Voicings for a sampled chord: root at the bottom, the colour tones within the octave and
  // a little above it, so that the chord still sounds when it is shifted along the keyboard.
  static const std::map<std::string, std::vector<int>> qualities = {
      {"", {0, 4, 7, 12}},      {"m", {0, 3, 7, 12}},     {"7", {0, 4, 7, 10}},
      {"maj7", {0, 4, 7, 11}},  {"m7", {0, 3, 7, 10}},    {"sus2", {0, 2, 7, 12}},
      {"sus4", {0, 5, 7, 12}},  {"add9", {0, 4, 7, 14}},  {"madd9", {0, 3, 7, 14}},
      {"6", {0, 4, 7, 9}},      {"m6", {0, 3, 7, 9}},     {"9", {0, 4, 10, 14}},
      {"maj9", {0, 4, 11, 14}}, {"m9", {0, 3, 10, 14}},   {"dim", {0, 3, 6, 12}},
      {"5", {0, 7, 12}},        {"7sus4", {0, 5, 7, 10}},
  };
  return qualities;
}

}  // namespace

int ParseNote(const std::string& text) {
  int pitchClass = 0;
  size_t used = ParseRoot(text, &pitchClass);
  if (used == 0 || used >= text.size()) return -1;
  for (size_t i = used; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
  }
  int octave = std::stoi(text.substr(used));
  // B#3 is C4 and Cb4 is B3: the letter's octave holds, the sharp or flat moves across.
  int shift = used == 2 ? (text[1] == '#' ? 1 : -1) : 0;
  return (octave + 1) * 12 + PitchClassOf(text[0]) + shift;
}

double NoteFrequency(double midi) {
  return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

bool ParseChord(const std::string& text, int* rootClass, std::string* quality) {
  size_t used = ParseRoot(text, rootClass);
  if (used == 0) return false;
  *quality = text.substr(used);
  return Qualities().count(*quality) != 0;
}

std::vector<int> ChordIntervals(const std::string& quality) {
  auto found = Qualities().find(quality);
  return found == Qualities().end() ? std::vector<int>{0} : found->second;
}

int TrackerPeriod(int note) {
  // Equal temperament from the lowest C's period. Trackers and players match a period to
  // the nearest note of their table, so the odd entry of the classic table that was rounded
  // the other way reads as the same note.
  return static_cast<int>(std::lround(2.0 * kPeriodC2 * std::pow(2.0, -note / 12.0)));
}

}  // namespace mkmod
