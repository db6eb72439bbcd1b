// The music kit: one MOD tune played in the background.
#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace platform {

constexpr uint8_t kDevicePcSpeaker = 0;
constexpr uint8_t kDeviceSoundBlaster = 7;
constexpr uint8_t kDeviceNone = 255;

constexpr int kMusicPlaying = 0;
constexpr int kMusicCannotLoad = 1;
constexpr int kMusicAlreadyPlaying = 2;
constexpr int kMusicOutOfMemory = 4;

void MusicInit();
void MusicVolume(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4);
// status: 0, 1, 2 or 4. Repeat 4 loops the tune endlessly. Device 255 plays nothing.
void MusicStart(int& status, uint16_t device, uint16_t rate, uint8_t option, uint8_t repeat,
                const std::string& fileName);
void MusicStop();
bool MusicPlaying();

// Stops a playing tune when it goes out of scope, whichever way the program leaves it.
struct TuneStopper {
  TuneStopper() = default;
  TuneStopper(const TuneStopper&) = delete;
  TuneStopper& operator=(const TuneStopper&) = delete;
  ~TuneStopper() { MusicStop(); }
};

// Host side (any thread): the next out.size() mono samples at the tune's output rate, as the
// chosen device would sound (silence when nothing plays).
void RenderMusic(std::span<int16_t> out);
int MusicOutputRate();  // the rate MusicStart was given (10000), or 10000 when idle
// How long one pass of the playing tune lasts, to the point where it would start again, in
// seconds (0 when nothing plays).
double MusicLength();

}  // namespace platform
