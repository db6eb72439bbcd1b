#include "platform/host/sdl/audio.h"

#include <SDL.h>

#include <cstring>

#include "platform/music.h"

namespace host::sdl {
namespace {

// Rendered a little at a time so that a stop or a new tune is heard within 10 ms or so.
constexpr int kChunkSamples = 128;

struct AudioState {
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec obtained{};
  SDL_AudioStream* stream = nullptr;  // touched on the audio thread only while the device runs
  int streamRate = 0;
};

AudioState& State() {
  static AudioState state;
  return state;
}

void FillDevice(void*, Uint8* out, int length) {
  AudioState& a = State();
  int rate = platform::MusicOutputRate();
  if (!a.stream || rate != a.streamRate) {
    if (a.stream) SDL_FreeAudioStream(a.stream);
    a.stream = SDL_NewAudioStream(AUDIO_S16SYS, 1, rate, a.obtained.format, a.obtained.channels,
                                  a.obtained.freq);
    a.streamRate = rate;
  }
  int filled = 0;
  if (a.stream && !platform::MusicPlaying()) {
    // Nothing plays: no need to resample silence (what was left of a stopped tune goes too).
    SDL_AudioStreamClear(a.stream);
  } else if (a.stream) {
    int16_t chunk[kChunkSamples];
    while (SDL_AudioStreamAvailable(a.stream) < length) {
      platform::RenderMusic(chunk);
      if (SDL_AudioStreamPut(a.stream, chunk, sizeof chunk) != 0) break;
    }
    filled = SDL_AudioStreamGet(a.stream, out, length);
    if (filled < 0) filled = 0;
  }
  if (filled < length) std::memset(out + filled, a.obtained.silence, length - filled);
}

}  // namespace

bool OpenAudio(std::string& error) {
  AudioState& a = State();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  // A background tune needs no low latency: larger blocks wake the audio thread less often.
  want.samples = 2048;
  want.callback = FillDevice;
  // Take the device as it is: the stream converts to whatever it wants.
  a.device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &a.obtained,
                          SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                              SDL_AUDIO_ALLOW_CHANNELS_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (a.device == 0) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(a.device, 0);
  return true;
}

void CloseAudio() {
  AudioState& a = State();
  if (a.device == 0) return;
  SDL_CloseAudioDevice(a.device);  // waits for the callback to finish
  a.device = 0;
  if (a.stream) SDL_FreeAudioStream(a.stream);
  a.stream = nullptr;
  a.streamRate = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace host::sdl
