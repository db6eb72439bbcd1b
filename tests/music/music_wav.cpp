// music_wav MODULE DEVICE SECONDS OUT.wav: what the music kit would play on a device, as a
// mono 16-bit WAV file at the kit's output rate, for listening and for measuring levels.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/host/wav_file.h"
#include "platform/music.h"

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
    platform::RenderMusic(std::span(samples).subspan(done, std::min<uint32_t>(512, frames - done)));
  }
  platform::MusicStop();

  host::WavFile out;
  if (!out.Open(argv[4], rate)) {
    std::fprintf(stderr, "music_wav: cannot write %s\n", argv[4]);
    return 1;
  }
  out.Append(samples);
  return out.Close() ? 0 : 1;
}
