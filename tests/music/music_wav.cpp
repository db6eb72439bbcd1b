// music_wav MODULE DEVICE SECONDS OUT.wav: what the music kit would play on a device, as a
// mono 16-bit WAV file at the kit's output rate, for listening and for measuring levels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/music.h"

namespace {

void PutLittle(std::FILE* file, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((value >> (8 * i)) & 0xFF), file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: music_wav MODULE DEVICE SECONDS OUT.wav\n");
    return 2;
  }
  // A tool run from a shell: the module may be named by any host path.
  platform::AllowHostPaths(true);
  platform::MusicInit();
  platform::MusicVolume(255, 255, 255, 255);
  int status = -1;
  platform::MusicStart(status, static_cast<uint16_t>(std::atoi(argv[2])), 10000, 0, 4, argv[1]);
  if (status != platform::kMusicPlaying) {
    std::fprintf(stderr, "music_wav: %s: status %d\n", argv[1], status);
    return 1;
  }
  const int rate = platform::MusicOutputRate();
  const uint32_t frames = static_cast<uint32_t>(std::atof(argv[3]) * rate);
  std::vector<int16_t> samples(frames);
  // The host asks for small blocks, as a sound card's callback does.
  for (uint32_t done = 0; done < frames; done += 512) {
    platform::RenderMusic(samples.data() + done,
                          static_cast<int>(std::min<uint32_t>(512, frames - done)));
  }
  platform::MusicStop();

  std::FILE* out = std::fopen(argv[4], "wb");
  if (!out) {
    std::fprintf(stderr, "music_wav: cannot write %s\n", argv[4]);
    return 1;
  }
  const uint32_t dataBytes = frames * 2;
  std::fputs("RIFF", out);
  PutLittle(out, 36 + dataBytes, 4);
  std::fputs("WAVEfmt ", out);
  PutLittle(out, 16, 4);
  PutLittle(out, 1, 2);  // PCM
  PutLittle(out, 1, 2);  // mono
  PutLittle(out, static_cast<uint32_t>(rate), 4);
  PutLittle(out, static_cast<uint32_t>(rate) * 2, 4);
  PutLittle(out, 2, 2);
  PutLittle(out, 16, 2);
  std::fputs("data", out);
  PutLittle(out, dataBytes, 4);
  for (int16_t sample : samples) PutLittle(out, static_cast<uint16_t>(sample), 2);
  bool written = std::fclose(out) == 0;
  return written ? 0 : 1;
}
