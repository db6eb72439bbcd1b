// The window: the renderer's frame shown at 4:3 with sharp scaling, fullscreen on request,
// the system pointer hidden over the picture while the magazine draws its own.
//
// The picture is scaled here, on the CPU, straight into the window's surface, and only the
// part that changed since the last present is scaled and sent: the menu's swinging arrow
// then costs a few thousand pixels a frame instead of a whole window, which keeps an idle
// magazine cheap even where there is no GPU.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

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

  // Renders the machine at `ms` and shows what changed; `force` repaints the whole window
  // (after it was resized or uncovered). True when something was sent to the window.
  bool Present(uint64_t ms, bool force);
  // Whether the machine now shows something other than the last present did.
  bool PictureChanged(uint64_t ms) const;
  void ToggleFullscreen();
  void SetTitle(const char* title);

  // The picture's place in window coordinates (as mouse events give them).
  Rect PictureInWindow() const;
  // Hides the system pointer while the magazine's pointer is drawn and the host's is over it.
  void SetSystemPointerHidden(bool hidden);

 private:
  bool UpdateLayout(SDL_Surface* surface);

  DisplayOptions options_;
  SDL_Window* window_ = nullptr;
  // Where the picture sits and how each axis is scaled, for the current window and mode.
  Rect view_;
  int layoutWidth_ = 0;
  int layoutHeight_ = 0;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  std::vector<AxisTap> columns_;
  std::vector<AxisTap> rows_;
  SDL_Surface* staging_ = nullptr;  // only when the window's pixels are not 32-bit RGB
  bool pointerHidden_ = false;
  platform::Frame frame_;
  platform::RenderCache cache_;
  int shownWidth_ = 0;
  int shownHeight_ = 0;
};

}  // namespace host::sdl
