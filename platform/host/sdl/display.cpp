#include "platform/host/sdl/display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace host::sdl {
namespace {

constexpr const char* kTitle = "Zephyr #4";

SDL_Texture* MakeFrameTexture(SDL_Renderer* renderer, int w, int h) {
  SDL_Texture* t =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  return t;
}

// The window's first size: ZEPHYR_SCALE times 400 lines, or 960x720 when that fits the
// desktop, made smaller when it does not.
void FirstWindowSize(const DisplayOptions& options, int& w, int& h) {
  h = options.scale > 0 ? options.scale * 400 : 720;
  SDL_Rect usable;
  if (options.scale <= 0 && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    int room = std::min(usable.h * 9 / 10, usable.w * 9 / 10 * 3 / 4);
    if (room < h) h = std::max(room, 200);
  }
  w = (h * 4 + 1) / 3;
}

bool SameFrame(const platform::Frame& a, const platform::Frame& b) {
  return a.width == b.width && a.height == b.height &&
         std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * sizeof(uint32_t)) == 0;
}

}  // namespace

bool Display::Open(const DisplayOptions& options, std::string& error) {
  options_ = options;
  int w, h;
  FirstWindowSize(options, w, h);
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  // No vsync: the host paces its presents itself and must never block in them, or the
  // magazine's millisecond waits would stretch.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    error = SDL_GetError();
    Close();
    return false;
  }
  targetsWork_ = SDL_RenderTargetSupported(renderer_);
  textTexture_ = MakeFrameTexture(renderer_, 720, 400);
  graphicsTexture_ = MakeFrameTexture(renderer_, 320, 200);
  if (!textTexture_ || !graphicsTexture_) {
    error = SDL_GetError();
    Close();
    return false;
  }
  frame_.pixels.reserve(720 * 400);
  shown_.pixels.reserve(720 * 400);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  return true;
}

void Display::Close() {
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  if (textTexture_) SDL_DestroyTexture(textTexture_);
  if (graphicsTexture_) SDL_DestroyTexture(graphicsTexture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  prescaled_ = textTexture_ = graphicsTexture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  prescaledWidth_ = prescaledHeight_ = 0;
}

bool Display::EnsurePrescaled(int width, int height) {
  if (prescaled_ && width == prescaledWidth_ && height == prescaledHeight_) return true;
  if (prescaled_) SDL_DestroyTexture(prescaled_);
  prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 width, height);
  if (!prescaled_) {
    prescaledWidth_ = prescaledHeight_ = 0;
    return false;
  }
  SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
  prescaledWidth_ = width;
  prescaledHeight_ = height;
  return true;
}

bool Display::Present(uint64_t ms, bool force) {
  if (!renderer_) return false;
  platform::RenderFrame(frame_, ms);
  if (!force && SameFrame(frame_, shown_)) return false;

  SDL_Texture* source = frame_.width == 720 ? textTexture_ : graphicsTexture_;
  SDL_UpdateTexture(source, nullptr, frame_.pixels.data(), frame_.width * 4);

  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  Rect view = FitPicture(outW, outH, options_.scale > 0);
  SDL_Rect dst{view.x, view.y, view.w, view.h};
  int kx = PrescaleFactor(frame_.width, view.w), ky = PrescaleFactor(frame_.height, view.h);
  bool exact = frame_.width * kx == view.w && frame_.height * ky == view.h;

  // Sharp bilinear: nearest up to the largest whole multiple, then linear to the picture, so
  // every source pixel keeps the same size and only its edges are blended.
  SDL_Texture* shown = source;
  if (!exact && targetsWork_ && (kx > 1 || ky > 1) &&
      EnsurePrescaled(frame_.width * kx, frame_.height * ky)) {
    SDL_SetTextureScaleMode(source, SDL_ScaleModeNearest);
    SDL_SetRenderTarget(renderer_, prescaled_);
    SDL_RenderCopy(renderer_, source, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    shown = prescaled_;
  } else {
    SDL_SetTextureScaleMode(source, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, shown, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  std::swap(frame_, shown_);
  return true;
}

void Display::ToggleFullscreen() {
  if (!window_) return;
  bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    std::fprintf(stderr, "zephyr: fullscreen: %s\n", SDL_GetError());
}

Rect Display::PictureInWindow() const {
  if (!window_ || !renderer_) return {};
  int outW = 0, outH = 0, winW = 0, winH = 0;
  SDL_GetRendererOutputSize(renderer_, &outW, &outH);
  SDL_GetWindowSize(window_, &winW, &winH);
  Rect view = FitPicture(outW, outH, options_.scale > 0);
  if (outW <= 0 || outH <= 0 || winW <= 0 || winH <= 0) return view;
  // On a high-density screen the renderer has more pixels than the window has coordinates.
  return {static_cast<int>(static_cast<int64_t>(view.x) * winW / outW),
          static_cast<int>(static_cast<int64_t>(view.y) * winH / outH),
          std::max(1, static_cast<int>(static_cast<int64_t>(view.w) * winW / outW)),
          std::max(1, static_cast<int>(static_cast<int64_t>(view.h) * winH / outH))};
}

void Display::SetSystemPointerHidden(bool hidden) {
  if (hidden == pointerHidden_) return;
  pointerHidden_ = hidden;
  SDL_ShowCursor(hidden ? SDL_DISABLE : SDL_ENABLE);
}

}  // namespace host::sdl
