// The window: the renderer's frame shown at 4:3 with sharp scaling, fullscreen on request,
// the system pointer hidden over the picture while the magazine draws its own.
//
// Where there is a GPU, the frame goes into a streaming texture (only the rows that changed
// are uploaded) and the GPU scales it: nearest to a whole multiple into a second texture, then
// linear into the window. Elsewhere the picture is scaled here, on the CPU, straight into the
// window's surface, and only the part that changed since the last present is scaled and sent:
// the menu's swinging arrow then costs a few thousand pixels a frame instead of a whole window.
#pragma once
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/host/sdl/present_path.h"
#include "platform/host/sdl/viewport.h"
#include "platform/render.h"

namespace host::sdl {

struct DisplayOptions {
  int scale = 0;  // ZEPHYR_SCALE: window of scale x 400 lines, picture in whole lines
  bool fullscreen = false;
  Settings::Renderer renderer = Settings::Renderer::kAuto;  // ZEPHYR_RENDERER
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
  // The GPU lost its textures (SDL_RENDER_DEVICE_RESET): make them again.
  void DropTextures();
  PresentPath Path() const { return path_; }
  void SetTitle(const char* title);

  // The picture's place in window coordinates (as mouse events give them).
  Rect PictureInWindow() const;
  // Hides the system pointer while the magazine's pointer is drawn and the host's is over it.
  void SetSystemPointerHidden(bool hidden);

 private:
  bool MakeWindow(Uint32 extraFlags, std::string& error);
  // Tries the GPU renderer on the hidden window; false when the CPU path is to be taken.
  bool TryRenderer();
  bool UpdateLayout(int width, int height);
  bool PresentSurface(const std::optional<platform::Box>& changed, bool force);
  bool PresentTextures(const std::optional<platform::Box>& changed, bool force);

  DisplayOptions options_;
  SDL_Window* window_ = nullptr;
  PresentPath path_ = PresentPath::kCpu;
  SDL_Renderer* renderer_ = nullptr;         // the GPU path's
  SDL_Texture* frameTexture_ = nullptr;      // the frame as the renderer made it
  SDL_Texture* prescaledTexture_ = nullptr;  // the frame at a whole multiple, nearest
  int prescaleX_ = 0;
  int prescaleY_ = 0;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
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
