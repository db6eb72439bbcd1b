// The tune played in this process. The program starts and stops tunes from its one thread;
// the host pulls samples from whatever thread feeds its sound output, so the rendition sits
// behind one mutex.
#include <algorithm>
#include <mutex>

#include "platform/music.h"
#include "platform/music_player.h"
#include "platform/music_rendition.h"

namespace platform {
namespace {

constexpr int kDefaultRate = 10000;

struct LocalPlayer {
  std::mutex lock;
  TuneRendition tune;
};

LocalPlayer& Player() {
  static LocalPlayer player;
  return player;
}

}  // namespace

bool StartPlayer(std::span<const uint8_t> module, uint8_t device, int rate, uint8_t repeat,
                 const uint8_t volumes[4]) {
  LocalPlayer& player = Player();
  std::lock_guard<std::mutex> guard(player.lock);
  player.tune.SetVolumes(volumes);
  return player.tune.Open(module, device, rate, repeat);
}

void SetPlayerVolumes(const uint8_t volumes[4]) {
  LocalPlayer& player = Player();
  std::lock_guard<std::mutex> guard(player.lock);
  player.tune.SetVolumes(volumes);
}

void StopPlayer() {
  LocalPlayer& player = Player();
  std::lock_guard<std::mutex> guard(player.lock);
  player.tune.Close();
}

void RenderMusic(std::span<int16_t> out) {
  if (out.empty()) return;
  LocalPlayer& player = Player();
  std::lock_guard<std::mutex> guard(player.lock);
  player.tune.Render(out);
}

int MusicOutputRate() {
  LocalPlayer& player = Player();
  std::lock_guard<std::mutex> guard(player.lock);
  return player.tune.IsOpen() ? player.tune.Rate() : kDefaultRate;
}

double MusicLength() {
  LocalPlayer& player = Player();
  std::lock_guard<std::mutex> guard(player.lock);
  return player.tune.LengthSeconds();
}

}  // namespace platform
