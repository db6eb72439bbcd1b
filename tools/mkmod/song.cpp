/*
 * Resolves the names in a Score into numbers and synthesises the samples they need. BuildSong
 * walks the order and turns each newly met pattern into cells through ResolveRow, which asks
 * SampleTable for a sample number whenever a note is struck. Only when all patterns are resolved
 * is the list of requests complete, and the samples are then made in that same order, so the
 * numbers already in the cells match. Patterns, tracks and instruments that the order does not
 * reach are neither checked nor given a slot.
 */
#include "tools/mkmod/song.h"

#include <map>
#include <stdexcept>

#include "tools/mkmod/pitch.h"

namespace mkmod {
namespace {

// The samples the tracks ask for: one per plain instrument, one per chord quality of a
// chord instrument, numbered in the order they are first met.
struct SampleTable {
  const Score& score;
  std::map<std::pair<std::string, std::string>, int> slots;
  // Entry i becomes sample number i + 1. The pointers lead into score.instruments, so the score
  // must outlive the table and stay unchanged.
  std::vector<std::pair<const InstrumentSpec*, std::string>> requests;

  const InstrumentSpec& Find(const std::string& name) const {
    for (const InstrumentSpec& instrument : score.instruments) {
      if (instrument.name == name) return instrument;
    }
    throw std::runtime_error("no instrument called " + name);
  }
  // Am and Dm on one instrument share the slot for quality "m", since the root only changes the
  // pitch; A7 needs another.
  int SlotFor(const InstrumentSpec& instrument, const std::string& quality) {
    auto key = std::make_pair(instrument.name, quality);
    auto found = slots.find(key);
    if (found != slots.end()) return found->second;
    if (requests.size() == kSampleSlots) throw std::runtime_error("more than 31 samples");
    requests.emplace_back(&instrument, quality);
    // The size is taken after the insertion, so numbers start at 1 and 0 stays free for "no
    // sample".
    return slots[key] = static_cast<int>(requests.size());
  }
};

[[noreturn]] void FailAt(const TrackSpec& track, size_t row, const std::string& message) {
  throw std::runtime_error("track " + track.name + " (line " + std::to_string(track.line) +
                           "), row " + std::to_string(row) + ": " + message);
}

int ParseHex(const std::string& text, const TrackSpec& track, size_t row) {
  if (text.size() != 3) FailAt(track, row, "an effect is three hex digits, like C20");
  try {
    size_t used = 0;
    int value = std::stoi(text, &used, 16);
    if (used == 3) return value;
  } catch (const std::exception&) {
  }
  FailAt(track, row, "bad effect " + text);
}

// Strips the effect or volume from the end of the word first; what remains is a note, chord, drum
// letter, "=" or nothing. Rows are numbered from 1 in the messages.
Cell ResolveRow(const TrackSpec& track, size_t row, const std::string& word, int transpose,
                SampleTable& table) {
  Cell cell;
  std::string body = word;
  size_t tilde = body.find('~');
  if (tilde != std::string::npos) {
    int effect = ParseHex(body.substr(tilde + 1), track, row);
    // C20 splits into effect 0xC and parameter 0x20, a volume of 32.
    cell.effect = effect >> 8;
    cell.parameter = effect & 0xFF;
    body = body.substr(0, tilde);
  }
  size_t colon = body.find(':');
  if (colon != std::string::npos) {
    // A volume is itself stored as effect C, and a cell has room for one effect.
    if (tilde != std::string::npos) FailAt(track, row, "a volume and an effect in one row");
    // Text that is no number leaves -1, which the range test below reports.
    int volume = -1;
    try {
      volume = std::stoi(body.substr(colon + 1));
    } catch (const std::exception&) {
    }
    if (volume < 0 || volume > 64) FailAt(track, row, "a volume runs from 0 to 64");
    cell.effect = 0xC;
    cell.parameter = volume;
    body = body.substr(0, colon);
  }
  // An effect or volume without a note still goes into the cell and acts on the sound already
  // playing.
  if (body.empty() || body == ".") return cell;
  // Note-off is written as volume 0, which uses up the cell's effect.
  if (body == "=") {
    if (tilde != std::string::npos || colon != std::string::npos) {
      FailAt(track, row, "a note-off takes no effect");
    }
    cell.effect = 0xC;
    cell.parameter = 0;
    return cell;
  }

  int note = 0;
  if (track.instrument.empty()) {
    auto drum = body.size() == 1 ? table.score.drums.find(body[0]) : table.score.drums.end();
    if (drum == table.score.drums.end()) FailAt(track, row, "no drum called " + body);
    const InstrumentSpec& instrument = table.Find(drum->second.instrument);
    cell.sample = table.SlotFor(instrument, "");
    // The pattern's transpose does not apply to drums; only the drum letter's own semitones shift
    // them.
    note = DrumNote(instrument) + drum->second.semitones;
  } else {
    const InstrumentSpec& instrument = table.Find(track.instrument);
    int midi = 0;
    std::string quality;
    if (PlaysChords(instrument)) {
      int rootClass = 0;
      if (!ParseChord(body, &rootClass, &quality)) FailAt(track, row, "no chord " + body);
      // The root goes into the octave that starts at the instrument's lowest root.
      int lowest = instrument.params.count("low") ? ParseNote(instrument.params.at("low")) : 55;
      // With lowest = 55 (G3) and an A chord, class 9, (9 - 55) % 12 is -10, adding 12 gives 2,
      // and the root is 57, A3. The addition is needed because the remainder of a negative number
      // is negative in C++.
      midi = lowest + ((rootClass - lowest) % 12 + 12) % 12;
    } else {
      midi = ParseNote(body);
      if (midi < 0) FailAt(track, row, "no note " + body);
    }
    cell.sample = table.SlotFor(instrument, quality);
    // The instrument's base note lands on tracker note 12, C-2, the rate its sample is synthesised
    // for. Notes can therefore run from 12 semitones below the base to 23 above it.
    note = midi + transpose - InstrumentBase(instrument) + 12;
  }
  if (note < 0 || note >= kTrackerNotes) {
    FailAt(track, row, body + " lies outside the three octaves a module can play");
  }
  cell.period = TrackerPeriod(note);
  return cell;
}

// The first pattern sets the speed and tempo on its first row, so that the tune keeps
// them when it starts again.
void PutTiming(Pattern& pattern, int speed, int tempo) {
  int wanted[2][2] = {{0xF, speed}, {0xF, tempo}};
  int next = 0;
  for (Cell& cell : pattern[0]) {
    // Both fields must be zero, because effect 0 with a parameter is an arpeggio. A cell with a
    // plain note qualifies. Speed goes into the first free channel and tempo into the next; both
    // use effect F, where values below 32 mean speed.
    if (next < 2 && cell.effect == 0 && cell.parameter == 0) {
      cell.effect = wanted[next][0];
      cell.parameter = wanted[next][1];
      ++next;
    }
  }
  if (next < 2) throw std::runtime_error("the first row needs two channels without effects");
}

}  // namespace

Song BuildSong(const Score& score) {
  Song song;
  song.title = score.title;
  SampleTable table{score, {}, {}};
  std::map<std::string, int> patternIndex;
  for (const std::string& name : score.order) {
    auto known = patternIndex.find(name);
    if (known != patternIndex.end()) {
      song.order.push_back(known->second);
      continue;
    }
    // Despite its name, this iterator points at a pattern of the score.
    auto instrument = score.patterns.find(name);
    if (instrument == score.patterns.end()) throw std::runtime_error("no pattern called " + name);
    // The braces zero every cell, so skipped channels stay silent.
    Pattern pattern{};
    for (int channel = 0; channel < kChannels; ++channel) {
      const TrackRef& ref = instrument->second.channels[channel];
      if (ref.track.empty()) continue;
      auto track = score.tracks.find(ref.track);
      if (track == score.tracks.end()) {
        throw std::runtime_error("pattern " + name + ": no track called " + ref.track);
      }
      const std::vector<std::string>& rows = track->second.rows;
      for (int row = 0; row < kRows; ++row) {
        // In a 16-row track, row 17 reads entry 1 again. ParseScore guarantees that rows is not
        // empty.
        size_t at = static_cast<size_t>(row) % rows.size();
        pattern[row][channel] = ResolveRow(track->second, at + 1, rows[at], ref.transpose, table);
      }
    }
    if (song.patterns.size() == 64) throw std::runtime_error("more than 64 patterns");
    patternIndex[name] = static_cast<int>(song.patterns.size());
    song.order.push_back(static_cast<int>(song.patterns.size()));
    song.patterns.push_back(pattern);
  }
  // ParseScore refuses an empty order, so order[0] exists. Timing goes in after the cells are
  // resolved, when it is known which channels are free.
  PutTiming(song.patterns[song.order[0]], score.speed, score.tempo);

  for (const auto& [instrument, quality] : table.requests) {
    std::vector<int> tones =
        PlaysChords(*instrument) ? ChordIntervals(quality) : std::vector<int>{0};
    Sample sample = SynthesizeSample(*instrument, tones);
    if (!quality.empty() || PlaysChords(*instrument))
      sample.name += " " + (quality.empty() ? "maj" : quality);
    song.samples.push_back(sample);
  }
  // A row lasts `speed` ticks of 2.5 / tempo seconds.
  song.seconds = song.order.size() * kRows * score.speed * 2.5 / score.tempo;
  return song;
}

}  // namespace mkmod
