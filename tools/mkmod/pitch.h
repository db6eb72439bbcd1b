// Notes, chords and the periods the Amiga's sound chip counts.
#pragma once
#include <string>
#include <vector>

namespace mkmod {

// The Paula clock of a PAL Amiga, and the rate a sample plays at on the tracker's C-2.
constexpr double kPaulaClock = 3546894.6;
constexpr int kPeriodC2 = 428;
constexpr double kRateC2 = kPaulaClock / kPeriodC2;
constexpr int kTrackerNotes = 36;  // C-1 to B-3

// "C4", "F#3", "Bb2" as a MIDI note number (C4 = 60); -1 when it is no note.
int ParseNote(const std::string& text);
double NoteFrequency(double midi);
// "Am7", "F", "Gsus4", "Ebmaj7": the root's pitch class (0 = C) and the chord's quality;
// false when it is no chord this tool knows.
bool ParseChord(const std::string& text, int* rootClass, std::string* quality);
// Semitones above the root of each tone a chord quality is voiced with.
std::vector<int> ChordIntervals(const std::string& quality);
// The period of tracker note 0..35 (C-1 .. B-3).
int TrackerPeriod(int note);

}  // namespace mkmod
