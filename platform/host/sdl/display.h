// The window: the renderer's frame shown at 4:3 with sharp scaling, fullscreen on request,
// the system pointer hidden over the picture while the magazine draws its own.
#pragma once
#include <SDL.h>

#include <string>

#include "platform/host/sdl/viewport.h"
#include "platform/render.h"

namespace host::sdl {

struct DisplayOptions {
  int scale = 0;  // ZEPHYR_SCALE: window of scale x 400 lines, picture in whole lines
  bool fullscreen = false;
};

class Display {
 public:
  Display() = default;
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display() { Close(); }

  bool Open(const DisplayOptions& options, std::string& error);
  void Close();

  // Renders the machine at `ms` and shows it; unless `force`, a frame that looks the same as
  // the one on screen is not shown again. True when something was presented.
  bool Present(uint64_t ms, bool force);
  void ToggleFullscreen();

  // The picture's place in window coordinates (as mouse events give them).
  Rect PictureInWindow() const;
  // Hides the system pointer while the magazine's pointer is drawn and the host's is over it.
  void SetSystemPointerHidden(bool hidden);

 private:
  bool EnsurePrescaled(int width, int height);

  DisplayOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* textTexture_ = nullptr;      // 720x400
  SDL_Texture* graphicsTexture_ = nullptr;  // 320x200
  SDL_Texture* prescaled_ = nullptr;        // whole multiple of the frame, filtered on the way out
  int prescaledWidth_ = 0;
  int prescaledHeight_ = 0;
  bool targetsWork_ = true;
  bool pointerHidden_ = false;
  platform::Frame frame_;
  platform::Frame shown_;
};

}  // namespace host::sdl
