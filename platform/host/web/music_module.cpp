// The browser's music module: the renditions of the desktop's kit, with libopenmpt, for the
// page's AudioWorklet. One tune at a time, as the kit plays it.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>

#include "platform/music_rendition.h"

namespace {

platform::TuneRendition& Tune() {
  static platform::TuneRendition tune;
  return tune;
}

}  // namespace

extern "C" {

// The module file at `data` (the caller frees it afterwards); 1 when it plays.
EMSCRIPTEN_KEEPALIVE int music_open(const void* data, int size, int device, int rate, int repeat,
                                    int v1, int v2, int v3, int v4) {
  const uint8_t volumes[4] = {static_cast<uint8_t>(v1), static_cast<uint8_t>(v2),
                              static_cast<uint8_t>(v3), static_cast<uint8_t>(v4)};
  Tune().SetVolumes(volumes);
  return Tune().Open({static_cast<const uint8_t*>(data), static_cast<size_t>(size)},
                     static_cast<uint8_t>(device), rate, static_cast<uint8_t>(repeat))
             ? 1
             : 0;
}

EMSCRIPTEN_KEEPALIVE void music_volumes(int v1, int v2, int v3, int v4) {
  const uint8_t volumes[4] = {static_cast<uint8_t>(v1), static_cast<uint8_t>(v2),
                              static_cast<uint8_t>(v3), static_cast<uint8_t>(v4)};
  Tune().SetVolumes(volumes);
}

EMSCRIPTEN_KEEPALIVE void music_close() {
  Tune().Close();
}

EMSCRIPTEN_KEEPALIVE int music_rate() {
  return Tune().Rate();
}

EMSCRIPTEN_KEEPALIVE int music_playing() {
  return Tune().IsOpen() ? 1 : 0;
}

// The next `count` samples into `out`.
EMSCRIPTEN_KEEPALIVE void music_render(int16_t* out, int count) {
  if (count > 0) Tune().Render({out, static_cast<size_t>(count)});
}

}  // extern "C"
