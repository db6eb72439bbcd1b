#pragma once

namespace shell {

// The program's entry: the sound set-up, then the menu. Ends through platform::EndProgram.
[[noreturn]] void Start();

// Writes the music kit's message for a failed MusicStart of `fileName` as a line (on the
// screen, and on standard error with the file's full path); true when it failed.
bool ReportMusicFailure(int status, const char* fileName);

}  // namespace shell
