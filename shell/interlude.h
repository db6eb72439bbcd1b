// The advertisement that breaks into the menu once per run, and the two procedures the
// gallery shares with it.
#pragma once

namespace shell {

void Interlude();
// The blinking "DiSPLAY DONE" on row 25 until a key comes; the key is consumed.
void BlinkDoneUntilKey();
// Starts the main tune again and puts the menu picture back into graphics memory.
void RestartMainTune();

}  // namespace shell
