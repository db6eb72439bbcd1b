// The music kit: what each call means, the module file held in DOS memory while its tune
// plays, the status codes. The sound itself comes from a player (music_player.h).
#include "platform/music.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/dos.h"
#include "platform/music_player.h"

namespace platform {
namespace {

struct KitState {
  // Read by hosts' sound threads too (MusicPlaying); everything else is the program's.
  std::atomic<bool> playing{false};
  void* memoryBlock = nullptr;  // the module file, held in DOS memory while it plays
  uint8_t volumes[4] = {255, 255, 255, 255};
};

KitState& State() {
  static KitState state;
  return state;
}

void ReleaseTune(KitState& state) {
  StopPlayer();
  state.playing = false;
  if (state.memoryBlock) FreeMemory(state.memoryBlock);
  state.memoryBlock = nullptr;
}

// Reads the whole module file into a DOS memory block, where the kit keeps it while the tune
// plays. Status 0, 1 (no such file, not a plain file, unreadable) or 4.
int LoadIntoMemory(const std::string& hostPath, void** block, size_t* size) {
  std::error_code error;
  if (hostPath.empty() || !std::filesystem::is_regular_file(hostPath, error)) {
    return kMusicCannotLoad;
  }
  uintmax_t bytes = std::filesystem::file_size(hostPath, error);
  if (error || bytes == 0) return kMusicCannotLoad;
  if (bytes > UINT32_MAX || AllocateMemory(static_cast<uint32_t>(bytes), block) != 0) {
    return kMusicOutOfMemory;
  }
  std::FILE* file = std::fopen(hostPath.c_str(), "rb");
  bool read = file && std::fread(*block, 1, bytes, file) == bytes;
  if (file) std::fclose(file);
  if (!read) {
    FreeMemory(*block);
    *block = nullptr;
    return kMusicCannotLoad;
  }
  *size = static_cast<size_t>(bytes);
  return kMusicPlaying;
}

}  // namespace

void MusicInit() {
  KitState& state = State();
  ReleaseTune(state);
  std::fill(std::begin(state.volumes), std::end(state.volumes), 255);
  SetPlayerVolumes(state.volumes);
}

void MusicVolume(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) {
  KitState& state = State();
  state.volumes[0] = v1;
  state.volumes[1] = v2;
  state.volumes[2] = v3;
  state.volumes[3] = v4;
  SetPlayerVolumes(state.volumes);
}

void MusicStart(int& status, uint16_t device, uint16_t rate, uint8_t /*option*/, uint8_t repeat,
                const std::string& fileName) {
  KitState& state = State();
  if (state.playing) {
    status = kMusicAlreadyPlaying;
    return;
  }
  // The kit reads the low byte of the device word. "No sound" is a start that succeeds
  // and leaves nothing running, so the program may end without stopping it.
  const uint8_t deviceCode = static_cast<uint8_t>(device & 0xFF);
  if (deviceCode == kDeviceNone) {
    status = kMusicPlaying;
    return;
  }

  void* block = nullptr;
  size_t size = 0;
  int loaded = LoadIntoMemory(ResolveDosName(fileName), &block, &size);
  if (loaded != kMusicPlaying) {
    status = loaded;
    return;
  }
  if (!StartPlayer({static_cast<const uint8_t*>(block), size}, deviceCode, rate, repeat,
                   state.volumes)) {
    FreeMemory(block);
    status = kMusicCannotLoad;
    return;
  }
  state.memoryBlock = block;
  state.playing = true;
  status = kMusicPlaying;
}

void MusicStop() {
  ReleaseTune(State());
}

bool MusicPlaying() {
  return State().playing;
}

}  // namespace platform
