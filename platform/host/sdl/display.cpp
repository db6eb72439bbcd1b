/*
 * Shows the machine's frame in an SDL window, either through GPU textures or by writing the
 * window's own pixels. Open settles on one of the two ways and keeps it in path_; Present then
 * brings frame_ up to date and hands the changed box to PresentTextures or PresentSurface. Both
 * call UpdateLayout to place the picture in view_, and both redraw everything when a size has
 * changed, since what they kept from the last frame no longer fits. Close releases it all and
 * resets the remembered layout.
 */
#include "platform/host/sdl/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace host::sdl {
namespace {

constexpr const char* kTitle = "Zephyr #4";

// The window's first size: ZEPHYR_SCALE times 400 lines (the largest scale that fits the
// desktop when that one does not), or 960x720 when that fits the desktop, made smaller when
// it does not.
void FirstWindowSize(DisplayOptions& options, int& w, int& h) {
  // An all-zero size stands for a desktop whose bounds could not be read.
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
  if (options.scale > 0) {
    int fitting = FittingScale(options.scale, usable.w, usable.h);
    if (fitting != options.scale)
      std::fprintf(stderr, "zephyr: ZEPHYR_SCALE=%d is larger than the desktop (%dx%d); using %d\n",
                   options.scale, usable.w, usable.h, fitting);
    // Written back into the caller's options, so a second window made by Open starts from the
    // scale that fits.
    options.scale = fitting;
    h = options.scale * 400;
  } else {
    h = 720;
    if (usable.h > 0) {
      // Nine tenths of the desktop, with the width turned into the height of a 4:3 picture. On
      // 1280x700 the height allows 630 and the width 864, so h becomes 630 and w 840.
      int room = std::min(usable.h * 9 / 10, usable.w * 9 / 10 * 3 / 4);
      if (room < h) h = std::max(room, 200);
    }
  }
  // Four thirds of the height, rounded to the nearest pixel: 720 gives 960 and 800 gives 1067.
  w = (h * 4 + 1) / 3;
}

// Compares the colour masks rather than the format's name, so a 32-bit surface that also has alpha
// passes. ScaleRegion can then write straight into it.
bool IsXrgb(const SDL_Surface* s) {
  return s->format->BytesPerPixel == 4 && s->format->Rmask == 0xFF0000 &&
         s->format->Gmask == 0xFF00 && s->format->Bmask == 0xFF;
}

}  // namespace

bool Display::MakeWindow(Uint32 extraFlags, std::string& error) {
  int w, h;
  FirstWindowSize(options_, w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | extraFlags;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  return true;
}

// Collects what is known of the renderer and leaves the choice to ChoosePresentPath. True means
// renderer_ is kept for PresentTextures; on false it has been destroyed and the caller must
// replace the window as well.
bool Display::TryRenderer() {
  RendererFound found;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  SDL_RendererInfo info{};
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0) {
    found.made = true;
    found.name = info.name ? info.name : "";
    found.software = info.flags & SDL_RENDERER_SOFTWARE;
    found.renderTargets = info.flags & SDL_RENDERER_TARGETTEXTURE;
    // A GL renderer's context is current now: its driver says whether it is a GPU at all.
    if (found.name.rfind("opengl", 0) == 0) {
      using GetString = const unsigned char* (*)(unsigned);
      auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
      const unsigned char* name = getString ? getString(0x1F01 /* GL_RENDERER */) : nullptr;
      if (name) found.glRenderer = reinterpret_cast<const char*>(name);
    }
  }
  std::string note;
  // Also asked when no renderer could be made; found.made is then still false.
  path_ = ChoosePresentPath(options_.renderer, found, note);
  if (!note.empty()) std::fprintf(stderr, "zephyr: %s\n", note.c_str());
  if (path_ == PresentPath::kGpu) return true;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  return false;
}

bool Display::Open(const DisplayOptions& options, std::string& error) {
  options_ = options;
  frame_.pixels.reserve(720 * 400);
  // On the CPU path: the window's own pixels, not a texture of a renderer that would be
  // uploaded whole each frame (and drawn by a software GL where there is no GPU).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Stands when the settings ask for the CPU, as TryRenderer is then never called to set it.
  path_ = PresentPath::kCpu;
  if (options_.renderer != Settings::Renderer::kCpu) {
    // The renderer is tried on a hidden window; one that is not taken goes with its window,
    // as a window that had a renderer may not draw through its surface.
    if (!MakeWindow(SDL_WINDOW_HIDDEN, error)) return false;
    if (TryRenderer()) {
      SDL_ShowWindow(window_);
      return true;
    }
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (!MakeWindow(0, error)) return false;
  // Fetched here only to learn early that the window has no surface, while Open can still report
  // it.
  if (!SDL_GetWindowSurface(window_)) {
    error = SDL_GetError();
    Close();
    return false;
  }
  return true;
}

// The zeroed sizes match no real frame, so the next PresentTextures makes both textures anew.
void Display::DropTextures() {
  if (frameTexture_) SDL_DestroyTexture(frameTexture_);
  if (prescaledTexture_) SDL_DestroyTexture(prescaledTexture_);
  frameTexture_ = prescaledTexture_ = nullptr;
  textureWidth_ = textureHeight_ = prescaleX_ = prescaleY_ = 0;
}

// Textures go before their renderer and the renderer before its window, because SDL frees a
// renderer's textures along with it. Each pointer is cleared, so a second call does nothing
// harmful.
void Display::Close() {
  if (staging_) SDL_FreeSurface(staging_);
  staging_ = nullptr;
  DropTextures();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  // With no layout remembered, the first Present after another Open computes it afresh.
  layoutWidth_ = layoutHeight_ = frameWidth_ = frameHeight_ = 0;
}

// True when the output or the frame has changed size since the last call. The caller must then
// redraw the whole picture, as view_ may have moved.
bool Display::UpdateLayout(int width, int height) {
  if (width == layoutWidth_ && height == layoutHeight_ && frame_.width == frameWidth_ &&
      frame_.height == frameHeight_)
    return false;
  layoutWidth_ = width;
  layoutHeight_ = height;
  frameWidth_ = frame_.width;
  frameHeight_ = frame_.height;
  view_ = FitPicture(width, height, options_.scale > 0);
  return true;
}

bool Display::Present(uint64_t ms, bool force) {
  if (!window_) return false;
  // Only what changed in the machine is drawn again: the menu's arrow moves every pass.
  std::optional<platform::Box> changed = platform::RenderFrameChanges(frame_, cache_, ms);
  // Compared after the rendering above, which can change the frame's size. The shown size is
  // stored only once a frame has gone out, so a new size stays forced until it is really on
  // screen.
  if (shownWidth_ != frame_.width || shownHeight_ != frame_.height) force = true;
  bool sent =
      path_ == PresentPath::kGpu ? PresentTextures(changed, force) : PresentSurface(changed, force);
  if (sent) {
    shownWidth_ = frame_.width;
    shownHeight_ = frame_.height;
  }
  return sent;
}

bool Display::PresentSurface(const std::optional<platform::Box>& changed, bool force) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
  if (!surface || surface->w <= 0 || surface->h <= 0) return false;
  // The axis maps and the staging surface depend on both sizes, so they are rebuilt together and
  // the whole picture is drawn again.
  if (UpdateLayout(surface->w, surface->h)) {
    MapAxis(frame_.width, view_.w, columns_);
    MapAxis(frame_.height, view_.h, rows_);
    if (staging_) SDL_FreeSurface(staging_);
    staging_ = nullptr;
    if (!IsXrgb(surface))
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    force = true;
  }
  // Past this point either force is set or changed holds a box, which the partial branch below
  // relies on.
  if (!force && !changed) return false;

  SDL_Surface* target = staging_ ? staging_ : surface;
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  // The pitch is in bytes, so the rows are skipped on a byte pointer; view_.x is added after the
  // cast and counts pixels.
  uint32_t* origin = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                 static_cast<size_t>(view_.y) * target->pitch) +
                     view_.x;
  SDL_Rect dirty;
  if (force) {
    // Blackens the borders around the picture too; the partial branch never touches them.
    SDL_FillRect(target, nullptr, 0);
    ScaleRegion(frame_, columns_, rows_, 0, view_.w, 0, view_.h, origin, target->pitch);
    dirty = {0, 0, surface->w, surface->h};
  } else {
    int ox0, ox1, oy0, oy1;
    // Turns the changed frame columns and rows into output ones, relative to the picture. With
    // view_.x at 80, a span from 10 to 30 gives a dirty rectangle at x 90, 20 wide.
    OutputSpan(columns_, changed->x0, changed->x1, ox0, ox1);
    OutputSpan(rows_, changed->y0, changed->y1, oy0, oy1);
    ScaleRegion(frame_, columns_, rows_, ox0, ox1, oy0, oy1, origin, target->pitch);
    dirty = {view_.x + ox0, view_.y + oy0, ox1 - ox0, oy1 - oy0};
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  // The blit converts to the window's pixel format. It has to follow the unlock, as SDL does not
  // blit locked surfaces.
  if (staging_) SDL_BlitSurface(staging_, &dirty, surface, &dirty);
  SDL_UpdateWindowSurfaceRects(window_, &dirty, 1);
  return true;
}

bool Display::PresentTextures(const std::optional<platform::Box>& changed, bool force) {
  int width = 0, height = 0;
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0 || width <= 0 || height <= 0)
    return false;
  if (UpdateLayout(width, height)) force = true;
  // The sharp look: nearest to the smallest whole multiple that reaches the picture's size,
  // then linear down to it, as the CPU path scales.
  int kx = PrescaleFactor(frame_.width, view_.w), ky = PrescaleFactor(frame_.height, view_.h);
  // A new texture holds no picture, so force makes every row go up. The prescaled texture is
  // dropped as well, its size being a multiple of the frame's.
  if (!frameTexture_ || textureWidth_ != frame_.width || textureHeight_ != frame_.height) {
    DropTextures();
    frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                      SDL_TEXTUREACCESS_STREAMING, frame_.width, frame_.height);
    if (!frameTexture_) return false;
    SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
    textureWidth_ = frame_.width;
    textureHeight_ = frame_.height;
    force = true;
  }
  // With factors of 2 a 720x400 frame gets a 1440x800 texture. Changed factors come from a changed
  // frame or view, for which force is already set.
  if (!prescaledTexture_ || kx != prescaleX_ || ky != prescaleY_) {
    if (prescaledTexture_) SDL_DestroyTexture(prescaledTexture_);
    prescaledTexture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          frame_.width * kx, frame_.height * ky);
    if (!prescaledTexture_) return false;
    SDL_SetTextureScaleMode(prescaledTexture_, SDL_ScaleModeLinear);
    prescaleX_ = kx;
    prescaleY_ = ky;
  }
  if (!force && !changed) return false;
  // Only the rows that changed go up to the GPU.
  platform::Box box =
      force || !changed ? platform::Box{0, frame_.width, 0, frame_.height} : *changed;
  // Whole rows are sent, whatever the box's x range. For rows 32 to 48 of a frame 720 wide, 16
  // rows go up, starting at pixel 23040.
  SDL_Rect rows{0, box.y0, frame_.width, box.y1 - box.y0};
  SDL_UpdateTexture(frameTexture_, &rows,
                    &frame_.pixels[static_cast<size_t>(box.y0) * frame_.width], frame_.width * 4);
  SDL_SetRenderTarget(renderer_, prescaledTexture_);
  SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
  // Back to the window before the clear, which would otherwise wipe the prescaled picture.
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // SDL does not promise the back buffer's content after a present, so borders and picture are
  // drawn anew each time, even for a small change.
  SDL_RenderClear(renderer_);
  SDL_Rect view{view_.x, view_.y, view_.w, view_.h};
  SDL_RenderCopy(renderer_, prescaledTexture_, nullptr, &view);
  SDL_RenderPresent(renderer_);
  return true;
}

// Compares against the cache without drawing, so it can be asked without using up the change that
// Present will look for. An invalid cache counts as changed.
bool Display::PictureChanged(uint64_t ms) const {
  return !cache_.valid || platform::ChangedBox(cache_, ms).has_value();
}

void Display::SetTitle(const char* title) {
  if (window_) SDL_SetWindowTitle(window_, title);
}

void Display::ToggleFullscreen() {
  if (!window_) return;
  // Read from the window itself, as options_.fullscreen only tells how the window was first made.
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    std::fprintf(stderr, "zephyr: fullscreen: %s\n", SDL_GetError());
}

// Computed from the window's present size in window coordinates. view_ is in output pixels and is
// only brought up to date by Present.
Rect Display::PictureInWindow() const {
  if (!window_) return {};
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return FitPicture(w, h, options_.scale > 0);
}

void Display::SetSystemPointerHidden(bool hidden) {
  // SDL is called only when the state really changes, so this may be called on every pass.
  if (hidden == pointerHidden_) return;
  pointerHidden_ = hidden;
  SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace host::sdl
