#include "tools/mkmod/synth.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "tools/mkmod/pitch.h"

namespace mkmod {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Parameters of one instrument with their defaults; reading a key marks it as known, so
// a misspelt key in the score is an error rather than a silent default.
struct Params {
  const InstrumentSpec& instrument;
  std::set<std::string> used;

  double Number(const std::string& key, double fallback) {
    used.insert(key);
    auto found = instrument.params.find(key);
    if (found == instrument.params.end()) return fallback;
    try {
      return std::stod(found->second);
    } catch (const std::exception&) {
      throw std::runtime_error("instrument " + instrument.name + ": " + key + " is not a number");
    }
  }
  std::string Text(const std::string& key, const std::string& fallback) {
    used.insert(key);
    auto found = instrument.params.find(key);
    return found == instrument.params.end() ? fallback : found->second;
  }
  void CheckAllKnown() const {
    for (const auto& [key, value] : instrument.params) {
      if (!used.count(key)) {
        throw std::runtime_error("instrument " + instrument.name + " (" + instrument.kind +
                                 ") has no parameter '" + key + "'");
      }
    }
  }
};

// A small deterministic noise source, so that every build makes the same module.
struct Noise {
  uint32_t state;
  double Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

uint32_t SeedFrom(const std::string& text) {
  uint32_t hash = 2166136261u;
  for (char c : text) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  return hash | 1;
}

int EvenLength(double samples) {
  return std::max(2, 2 * static_cast<int>(samples / 2.0 + 0.5));
}

// Scales the signal so that its loudest point reaches `peak` of full scale.
std::vector<int8_t> Quantize(const std::vector<double>& signal, double peak, bool silentStart) {
  double loudest = 1e-9;
  for (double v : signal) loudest = std::max(loudest, std::fabs(v));
  std::vector<int8_t> data(signal.size());
  for (size_t i = 0; i < signal.size(); ++i) {
    double v = std::round(signal[i] / loudest * peak * 127.0);
    data[i] = static_cast<int8_t>(std::clamp(v, -128.0, 127.0));
  }
  // A sample that plays once starts on two silent bytes: the word the Amiga repeats once
  // the sample has finished.
  if (silentStart && data.size() >= 2) data[0] = data[1] = 0;
  return data;
}

// Harmonic amplitudes of a basic wave shape with a gentle low-pass above `cutoff`.
double HarmonicAmplitude(const std::string& wave, int n, double frequency, double cutoff,
                         double width) {
  double shape = 0.0;
  if (wave == "saw") {
    shape = 1.0 / n;
  } else if (wave == "square") {
    shape = n % 2 ? 1.0 / n : 0.0;
  } else if (wave == "triangle") {
    shape = n % 2 ? ((n / 2) % 2 ? -1.0 : 1.0) / (static_cast<double>(n) * n) : 0.0;
  } else if (wave == "pulse") {
    shape = std::sin(kTwoPi / 2.0 * n * width) / n;
  } else if (wave == "sine") {
    shape = n == 1 ? 1.0 : 0.0;
  } else {
    throw std::runtime_error("unknown wave '" + wave + "'");
  }
  double ratio = n * frequency / cutoff;
  return shape / (1.0 + ratio * ratio);
}

struct Partial {
  double cycles;  // per loop (exact for a loop), or Hz for a sample that plays once
  double sustain;
  double attack;
  double phase;
};

// A sample of sustained tones that loops without a seam: every partial completes a whole
// number of cycles within the loop. An attack part in front lets the sound start brighter
// (or swell in) and settle into the loop.
Sample SynthesizeSustained(const InstrumentSpec& instrument, Params& params,
                           const std::vector<int>& tones) {
  const double base = NoteFrequency(InstrumentBase(instrument));
  const std::string wave = params.Text("wave", "saw");
  const double width = params.Number("width", 0.5);
  const double cutoff = params.Number("cutoff", 1200.0);
  const double attackCutoff = params.Number("attackcutoff", cutoff);
  const double attackSeconds = params.Number("attack", 0.05);
  const double swell = params.Number("swell", 0.0);  // 1: fade in over the attack
  const double punch = params.Number("punch", 0.0);  // extra level at the very start
  const int voices = std::max(1, static_cast<int>(params.Number("voices", 1)));
  const double detune = params.Number("detune", 0.0);  // cents between outer voices
  const double loopSeconds = params.Number("loop", 0.5);
  const double highest = params.Number("maxhz", 3200.0);
  const double octaveMix = params.Number("octave", 0.0);  // a voice an octave below
  // Vibrato that fades in over the attack; its rate is a whole number of cycles per loop.
  const double vibratoCents = params.Number("vibrato", 0.0);
  const double vibratoRate = params.Number("vibratorate", 5.0);

  // The loop holds a whole number of cycles of the played note.
  const double cyclesOfBase = std::max(1.0, std::round(loopSeconds * base));
  const int loopLength = EvenLength(cyclesOfBase * kRateC2 / base);
  const double grid = kRateC2 / loopLength;  // Hz per cycle-per-loop
  const int attackLength = EvenLength(attackSeconds * kRateC2);
  Noise noise{SeedFrom(instrument.name + std::to_string(tones.size()))};

  std::vector<Partial> partials;
  for (int tone : tones) {
    const double toneFrequency = base * std::pow(2.0, tone / 12.0);
    for (int voice = 0; voice < voices; ++voice) {
      double cents = voices == 1 ? 0.0 : detune * (voice / (voices - 1.0) - 0.5);
      double f0 = toneFrequency * std::pow(2.0, cents / 1200.0);
      double k0 = std::max(1.0, std::round(f0 / grid));
      for (int sub = 0; sub < (octaveMix > 0.0 ? 2 : 1); ++sub) {
        double fundamental = sub ? std::max(1.0, std::round(k0 / 2.0)) : k0;
        double level = (sub ? octaveMix : 1.0) / voices;
        for (int n = 1; n * fundamental * grid <= highest; ++n) {
          double frequency = fundamental * grid;
          double s = HarmonicAmplitude(wave, n, frequency, cutoff, width) * level;
          double a = HarmonicAmplitude(wave, n, frequency, attackCutoff, width) * level;
          if (s == 0.0 && a == 0.0) continue;
          partials.push_back({n * fundamental, s, a, noise.Next() * kTwoPi});
        }
      }
    }
  }

  const double wobbles = std::max(1.0, std::round(vibratoRate / grid));
  // Frequency modulation index per cycle of a partial: each partial swings by the same
  // interval, so its index grows with its frequency.
  const double swing = (std::pow(2.0, vibratoCents / 1200.0) - 1.0) / wobbles;

  std::vector<double> signal(attackLength + loopLength);
  for (size_t t = 0; t < signal.size(); ++t) {
    double fade = t < static_cast<size_t>(attackLength) ? 1.0 - double(t) / attackLength : 0.0;
    double bright = fade * fade;
    double position = double(t) / loopLength;
    double wobble = (1.0 - bright) * std::sin(kTwoPi * wobbles * position);
    double sum = 0.0;
    for (const Partial& p : partials) {
      double amplitude = p.sustain + (p.attack - p.sustain) * bright;
      double phase = kTwoPi * p.cycles * position + p.cycles * swing * wobble + p.phase;
      sum += amplitude * std::sin(phase);
    }
    double level = (1.0 + punch * bright) * (1.0 - swell * fade * fade * (3.0 - 2.0 * fade));
    signal[t] = sum * level;
  }
  Sample sample;
  sample.data = Quantize(signal, params.Number("gain", 0.9), false);
  sample.loopStart = attackLength;
  sample.loopLength = loopLength;
  return sample;
}

// A struck tone that dies away: upper partials fade sooner, as on a plucked string or a
// tine, so that chords struck with it shimmer and then soften.
Sample SynthesizePluck(const InstrumentSpec& instrument, Params& params,
                       const std::vector<int>& tones) {
  const double base = NoteFrequency(InstrumentBase(instrument));
  const std::string wave = params.Text("wave", "triangle");
  const double width = params.Number("width", 0.5);
  const double cutoff = params.Number("cutoff", 1500.0);
  const double decay = params.Number("decay", 0.5);
  const double damping = params.Number("damping", 0.6);
  const double highest = params.Number("maxhz", 3200.0);
  const double bell = params.Number("bell", 0.0);  // a sine two octaves up, like a tine
  const int length = EvenLength(params.Number("len", 1.0) * kRateC2);
  Noise noise{SeedFrom(instrument.name)};

  std::vector<double> signal(length, 0.0);
  for (int tone : tones) {
    double f0 = base * std::pow(2.0, tone / 12.0);
    for (int n = 1; n * f0 <= highest; ++n) {
      double amplitude = HarmonicAmplitude(wave, n, f0, cutoff, width);
      if (amplitude == 0.0) continue;
      double life = decay / (1.0 + damping * (n - 1));
      double phase = noise.Next() * kTwoPi;
      for (int t = 0; t < length; ++t) {
        double seconds = t / kRateC2;
        signal[t] +=
            amplitude * std::exp(-seconds / life) * std::sin(kTwoPi * n * f0 * seconds + phase);
      }
    }
    if (bell > 0.0 && 4.0 * f0 <= highest) {
      for (int t = 0; t < length; ++t) {
        double seconds = t / kRateC2;
        signal[t] +=
            bell * std::exp(-seconds / (decay * 0.3)) * std::sin(kTwoPi * 4.0 * f0 * seconds);
      }
    }
  }
  // Ease the last few milliseconds to silence.
  const int tail = std::min(length, 64);
  for (int i = 0; i < tail; ++i) signal[length - 1 - i] *= double(i) / tail;
  Sample sample;
  sample.data = Quantize(signal, params.Number("gain", 0.9), true);
  return sample;
}

double DrumRate(const InstrumentSpec& instrument) {
  return kRateC2 * std::pow(2.0, (DrumNote(instrument) - 12) / 12.0);
}

Sample SynthesizeDrum(const InstrumentSpec& instrument, Params& params) {
  params.Number("note", 12);
  const double rate = DrumRate(instrument);
  const int length = EvenLength(params.Number("len", 0.3) * rate);
  const double decay = params.Number("decay", 0.15);
  Noise noise{SeedFrom(instrument.name)};
  std::vector<double> signal(length, 0.0);
  if (instrument.kind == "kick") {
    // A sine whose pitch falls fast from a thump to a low boom, with a click on top.
    const double start = params.Number("start", 160.0);
    const double end = params.Number("end", 48.0);
    const double sweep = params.Number("sweep", 0.04);
    const double click = params.Number("click", 0.25);
    double phase = 0.0;
    for (int t = 0; t < length; ++t) {
      double seconds = t / rate;
      double frequency = end + (start - end) * std::exp(-seconds / sweep);
      phase += kTwoPi * frequency / rate;
      double body = std::sin(phase) * std::exp(-seconds / decay);
      double snap = click * noise.Next() * std::exp(-seconds / 0.004);
      signal[t] = std::tanh(1.5 * body) + snap;
    }
  } else if (instrument.kind == "snare") {
    // A short drum tone under a burst of band-limited noise from the snares.
    const double tone = params.Number("tone", 185.0);
    const double toneDecay = params.Number("tonedecay", 0.05);
    const double noiseMix = params.Number("noise", 0.75);
    const double colour = params.Number("colour", 3500.0);
    double low = 0.0, previous = 0.0, phase = 0.0;
    const double alpha = 1.0 - std::exp(-kTwoPi * colour / rate);
    for (int t = 0; t < length; ++t) {
      double seconds = t / rate;
      phase += kTwoPi * tone * (1.0 + 0.5 * std::exp(-seconds / 0.01)) / rate;
      low += alpha * (noise.Next() - low);
      double hiss = low - 0.6 * previous;
      previous = low;
      signal[t] = (1.0 - noiseMix) * std::sin(phase) * std::exp(-seconds / toneDecay) +
                  noiseMix * 1.6 * hiss * std::exp(-seconds / decay);
    }
  } else {  // hat
    // Noise with its lows taken away; a longer decay makes an open hat or a cymbal.
    double previous = 0.0, previous2 = 0.0;
    for (int t = 0; t < length; ++t) {
      double seconds = t / rate;
      double n = noise.Next();
      double bright = n - 2.0 * previous + previous2;
      previous2 = previous;
      previous = n;
      signal[t] = bright * std::exp(-seconds / decay);
    }
  }
  const int tail = std::min(length, 32);
  for (int i = 0; i < tail; ++i) signal[length - 1 - i] *= double(i) / tail;
  Sample sample;
  sample.data = Quantize(signal, params.Number("gain", 0.95), true);
  return sample;
}

}  // namespace

int InstrumentBase(const InstrumentSpec& instrument) {
  auto found = instrument.params.find("base");
  if (found == instrument.params.end()) return 60;
  int midi = ParseNote(found->second);
  if (midi < 0) throw std::runtime_error("instrument " + instrument.name + ": bad base note");
  return midi;
}

bool PlaysChords(const InstrumentSpec& instrument) {
  auto found = instrument.params.find("chords");
  return found != instrument.params.end() && found->second == "yes";
}

bool IsDrum(const InstrumentSpec& instrument) {
  return instrument.kind == "kick" || instrument.kind == "snare" || instrument.kind == "hat";
}

int DrumNote(const InstrumentSpec& instrument) {
  auto found = instrument.params.find("note");
  int note = found == instrument.params.end() ? 12 : std::stoi(found->second);
  if (note < 0 || note >= kTrackerNotes) {
    throw std::runtime_error("instrument " + instrument.name + ": note runs from 0 to 35");
  }
  return note;
}

Sample SynthesizeSample(const InstrumentSpec& instrument, const std::vector<int>& tones) {
  Params params{instrument, {"base", "chords", "low", "vol"}};
  Sample sample;
  if (IsDrum(instrument)) {
    sample = SynthesizeDrum(instrument, params);
  } else if (instrument.kind == "bass" || instrument.kind == "pad" || instrument.kind == "lead") {
    sample = SynthesizeSustained(instrument, params, tones);
  } else if (instrument.kind == "pluck") {
    sample = SynthesizePluck(instrument, params, tones);
  } else {
    throw std::runtime_error("instrument " + instrument.name + ": unknown kind " + instrument.kind);
  }
  params.CheckAllKnown();
  sample.volume = std::clamp(static_cast<int>(params.Number("vol", 64)), 0, 64);
  sample.name = instrument.name;
  if (sample.data.size() > 131070) {
    throw std::runtime_error("instrument " + instrument.name + " is longer than a module holds");
  }
  return sample;
}

}  // namespace mkmod
