// The kit's tune played on the page's audio thread: the module file goes to the music module
// in the page's AudioWorklet, which renders it with the same renditions as the desktop
// (platform/music_rendition.h). Starting a tune waits for the worklet's answer, so a module
// it cannot read is reported as the desktop reports it.
#include <emscripten/emscripten.h>

#include "platform/music_player.h"

namespace {

EM_ASYNC_JS(int, page_start_tune,
            (const void* data, int size, int device, int rate, int repeat, const uint8_t* volumes),
            {
              return await Module['page'].startTune(
                  HEAPU8.slice(data, data + size), device, rate, repeat,
                  Array.from(HEAPU8.subarray(volumes, volumes + 4)));
            });
EM_JS(void, page_tune_volumes, (const uint8_t* volumes),
      { Module['page'].tuneVolumes(Array.from(HEAPU8.subarray(volumes, volumes + 4))); });
EM_JS(void, page_stop_tune, (), { Module['page'].stopTune(); });

}  // namespace

namespace platform {

bool StartPlayer(std::span<const uint8_t> module, uint8_t device, int rate, uint8_t repeat,
                 const uint8_t volumes[4]) {
  return page_start_tune(module.data(), static_cast<int>(module.size()), device, rate, repeat,
                         volumes) != 0;
}

void SetPlayerVolumes(const uint8_t volumes[4]) {
  page_tune_volumes(volumes);
}

void StopPlayer() {
  page_stop_tune();
}

}  // namespace platform
