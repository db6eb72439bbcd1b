// The shell's state that other parts of the magazine read for the whole run.
#pragma once
#include <cstdint>

namespace shell {

extern int16_t SetupChoice;    // the number typed at the set-up screen
extern uint16_t SoundDevice;   // 0 PC speaker, 7 Sound Blaster, 255 no sound
extern int16_t MenuPassCount;  // passes of the menu loop

}  // namespace shell
