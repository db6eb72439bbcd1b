// Where the kit's tune plays. The kit (music.cpp) keeps the module file in DOS memory and
// decides what each call means; a player turns the file into sound: in this process for the
// desktop and the test host (music_local_player.cpp), on the browser's audio thread for the
// web page (platform/host/web).
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// Starts the tune in `module` (the file's bytes) on `device` at `rate` Hz with the four
// channel volumes. False when the module cannot be read.
bool StartPlayer(std::span<const uint8_t> module, uint8_t device, int rate, uint8_t repeat,
                 const uint8_t volumes[4]);
void SetPlayerVolumes(const uint8_t volumes[4]);
// Nothing plays afterwards; harmless when nothing played.
void StopPlayer();

}  // namespace platform
