// The instruments, synthesised as the signed 8-bit samples a module carries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkmod/score.h"

namespace mkmod {

struct Sample {
  std::string name;
  std::vector<int8_t> data;  // even length
  int loopStart = 0;         // bytes; a loop length of 0 plays once
  int loopLength = 0;
  int volume = 64;
};

// The concert pitch (MIDI number) heard when the instrument plays the tracker's C-2.
int InstrumentBase(const InstrumentSpec& instrument);
// Whether the instrument's rows are chord symbols.
bool PlaysChords(const InstrumentSpec& instrument);
bool IsDrum(const InstrumentSpec& instrument);
// For a drum: the tracker note (0..35) it is synthesised for and normally struck at.
int DrumNote(const InstrumentSpec& instrument);

// `tones`: semitones above the played note that sound together (a single 0 for one note).
// Throws std::runtime_error on an unknown kind or parameter.
Sample SynthesizeSample(const InstrumentSpec& instrument, const std::vector<int>& tones);

}  // namespace mkmod
