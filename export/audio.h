// The tunes as the reader hears them: each module rendered by the music kit for a device, one
// pass to the point where it starts again, and written as FLAC.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace exporter {

struct Rendition {
  std::string module;  // the disk's file: "MUSIC.mod"
  std::string title;   // the module's own title, UTF-8
  int device = 0;      // the music kit's device code
  int rate = 0;        // samples a second, mono
  std::vector<int16_t> samples;
  // Measured on the samples.
  double peakDb = 0.0;  // dBFS
  double rmsDb = 0.0;
  int clipped = 0;  // samples at the rails
};

// Renders `module` (a DOS name in the current directory) for `device`. False, with the
// reason in `error`, when the kit cannot load it.
bool RenderTune(const std::string& module, int device, Rendition& out, std::string& error);

// The samples as lossless FLAC with the tags given as NAME=value pairs; nothing in it depends
// on the time or the machine. False when the encoder failed.
bool EncodeFlac(const Rendition& tune, const std::vector<std::pair<std::string, std::string>>& tags,
                std::string& flac);

// A compact Ogg Vorbis copy for listening, with the same tags. The stream's serial number is
// the one given, so the bytes are the same on every run.
bool EncodeVorbis(const Rendition& tune,
                  const std::vector<std::pair<std::string, std::string>>& tags, int serial,
                  std::string& ogg);

}  // namespace exporter
