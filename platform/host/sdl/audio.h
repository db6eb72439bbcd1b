// The music kit's output through SDL audio: the device runs at its own rate and an audio
// stream resamples the kit's 10000 Hz mono to it, on SDL's audio thread.
#pragma once
#include <string>

namespace host::sdl {

// False with the reason when no device can be opened; the magazine then runs silently.
bool OpenAudio(std::string& error);
void CloseAudio();

}  // namespace host::sdl
