/*
 * Lays a Song out as bytes in one forward pass. The file holds no offsets, so fixed widths and the
 * order of the writes alone place each part: 20 + 31 * 30 + 2 + 128 + 4 = 1084 bytes before the
 * first pattern. Counts are not checked here; ParseScore and BuildSong have already limited them.
 */
#include "tools/mkmod/modfile.h"

#include <algorithm>
#include <string>

namespace mkmod {
namespace {

// Cuts or pads with zeros to exactly `width` bytes, which keeps every later field in place.
void PutText(std::vector<uint8_t>& out, const std::string& text, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(i < text.size() ? uint8_t(text[i]) : 0);
}

// High byte first: 428 is written as 01 AC.
void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value & 0xFF));
}

}  // namespace

std::vector<uint8_t> WriteModule(const Song& song) {
  std::vector<uint8_t> out;
  PutText(out, song.title, 20);
  for (int slot = 0; slot < kSampleSlots; ++slot) {
    if (slot >= static_cast<int>(song.samples.size())) {
      PutText(out, "", 22);
      PutWord(out, 0);
      out.push_back(0);  // finetune
      out.push_back(0);  // volume
      PutWord(out, 0);
      PutWord(out, 1);  // the customary one-word loop of a sample that does not loop
      continue;
    }
    const Sample& sample = song.samples[slot];
    // Lengths and loop points count 16-bit words.
    PutText(out, sample.name, 22);
    PutWord(out, static_cast<int>(sample.data.size() / 2));
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(sample.volume));
    PutWord(out, sample.loopLength ? sample.loopStart / 2 : 0);
    PutWord(out, sample.loopLength ? sample.loopLength / 2 : 1);
  }
  out.push_back(static_cast<uint8_t>(song.order.size()));
  out.push_back(127);
  for (int position = 0; position < 128; ++position) {
    out.push_back(position < static_cast<int>(song.order.size())
                      ? static_cast<uint8_t>(song.order[position])
                      : 0);
  }
  PutText(out, "M.K.", 4);
  for (const Pattern& pattern : song.patterns) {
    for (const auto& row : pattern) {
      for (const Cell& cell : row) {
        // The sample number is split around the period. Sample 17 at period 428 with effect C20
        // becomes 11 AC 1C 20.
        out.push_back(static_cast<uint8_t>((cell.sample & 0xF0) | (cell.period >> 8)));
        out.push_back(static_cast<uint8_t>(cell.period & 0xFF));
        out.push_back(static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | cell.effect));
        out.push_back(static_cast<uint8_t>(cell.parameter));
      }
    }
  }
  // The data follows in slot order without gaps, so a player finds each sample by adding up the
  // lengths before it.
  for (const Sample& sample : song.samples) {
    for (int8_t byte : sample.data) out.push_back(static_cast<uint8_t>(byte));
  }
  return out;
}

}  // namespace mkmod
