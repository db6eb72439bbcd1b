// zephyr: the magazine. Host settings come from the environment (ZEPHYR_HOST, ZEPHYR_SCRIPT,
// ZEPHYR_SHOTS, ZEPHYR_WAV, ZEPHYR_SCALE, ZEPHYR_FULLSCREEN), read once by the entry point;
// the command line belongs to the extractor, as it always did.
#include "platform/host/data_folder.h"
#include "platform/host/host.h"
#include "platform/music.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  host::Program zephyr{"zephyr", host::MakeMagazineHost, [] {
                         // Every end of the program, run-time error stops included, silences
                         // the tune on the way out.
                         platform::TuneStopper stopTune;
                         shell::Start();
                         return 0;
                       }};
  // Started where its data is not, the magazine runs in a folder of the reader's own.
  zephyr.prepare = host::UseMagazineDataFolder;
  return host::RunProgram(argc, argv, zephyr);
}
