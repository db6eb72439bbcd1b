// What the whole run shares between the magazine's parts: the reader's answer at the set-up
// screen, the sound device it chose and the menu's pass count, set by the start-up and read by
// the menu, the advertisement and the galleries; and the two procedures the galleries share
// with the advertisement. It sits below all of them, so none of them reaches into another.
#pragma once
#include <cstdint>

namespace session {

struct Session {
  int16_t SetupChoice = 0;    // the number typed at the set-up screen
  uint16_t SoundDevice = 0;   // 0 PC speaker, 7 Sound Blaster, 255 no sound (0 until chosen,
                              // as the run-time zeroes it; only choices 1 to 3 set it)
  int16_t MenuPassCount = 1;  // passes of the menu loop
};

// The run's session, in its start state until the start-up fills it.
Session& Current();
void Reset();

// Choices 1 and 2 play the main tune.
bool MainTunePlays();

// Writes the music kit's message for a failed MusicStart of `fileName` as a line (on the
// screen, and on standard error with the file's full path); true when it failed.
bool ReportMusicFailure(int status, const char* fileName);

// The blinking "DiSPLAY DONE" on row 25 until a key comes; the key is consumed.
void BlinkDoneUntilKey();
// Starts the main tune again and puts the menu picture back into graphics memory.
void RestartMainTune();

}  // namespace session
