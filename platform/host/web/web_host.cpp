// The browser page's host: real time from the page's clock, the keyboard and mouse of the
// page's events, the picture on its canvas whenever it changed (at most at the VGA's 70 Hz),
// the tune on the page's audio thread (worklet_player.cpp). Every wait yields to the browser
// through Asyncify, and a key or a click wakes it at once. The page's script (page/) owns the
// canvas, the events and the sound; this side decides what they mean for the machine, and
// where the picture sits in the page's player (the window's own placement, sdl/viewport.h).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/script.h"
#include "platform/host/sdl/viewport.h"
#include "platform/host/shot.h"
#include "platform/host/web/web_keymap.h"
#include "platform/key_buffer.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "platform/render.h"

namespace {

// The page's side, in page/zephyr-page.js.
EM_JS(double, page_now_ms, (), { return performance.now(); });
EM_ASYNC_JS(void, page_sleep, (double ms), { await Module['page'].sleep(ms); });
// The part of the frame (width x height) that changed: `w` x `h` pixels at x, y, row by row.
EM_JS(void, page_present, (const uint8_t* rgba, int width, int height, int x, int y, int w, int h),
      { Module['page'].present(rgba, width, height, x, y, w, h); });
EM_JS(void, page_pointer, (int shown), { Module['page'].pointer(shown); });
EM_JS(void, page_download, (const char* path, const char* name),
      { Module['page'].download(UTF8ToString(path), UTF8ToString(name)); });
EM_JS(void, page_ended, (int code, int hold), { Module['page'].ended(code, hold); });

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
constexpr int kVgaHz = 70;
constexpr uint64_t kFrameMs = 1000 / kVgaHz;
// A key poll that finds nothing sleeps at most this long; a key or a click wakes it sooner.
constexpr uint64_t kIdleMs = 50;

}  // namespace

namespace host {
namespace {

class WebHost;
WebHost* theHost = nullptr;
uint64_t endedAtMs = 0;  // the clock when the program ended, for the held screen

class WebHost final : public Host {
 public:
  bool Start(const Settings& settings, std::string& error) {
    if (!script_.Load(settings.script, false, error)) return false;
    startMs_ = page_now_ms();
    theHost = this;
    return true;
  }
  ~WebHost() override { theHost = nullptr; }

  uint64_t NowMs() override { return static_cast<uint64_t>(page_now_ms() - startMs_); }

  void Wait(uint32_t ms) override {
    uint64_t start = NowMs();
    // A paced loop that is back within a millisecond of its last deadline keeps to its
    // schedule, so the rounding of each sleep does not add up over many waits.
    if (start >= lastDeadline_ && start - lastDeadline_ <= 1) start = lastDeadline_;
    uint64_t deadline = start + ms;
    lastDeadline_ = deadline;
    for (;;) {
      Service(true);
      uint64_t now = NowMs();
      if (now >= deadline) break;
      SleepUntil(std::min(deadline, NextDue(now)));
    }
  }

  void Idle() override {
    Service(true);
    if (!InputWaiting()) {
      uint64_t now = NowMs();
      SleepUntil(std::min(now + kIdleMs, NextDue(now)));
      Service(true);
    }
  }

  void WaitForInput() override {
    for (;;) {
      Service(false);
      if (InputWaiting()) break;
      EndIfScriptDone();
      uint64_t now = NowMs();
      uint64_t due = NextDue(now);
      SleepUntil(due == kNever ? now + 1000 : due);
    }
  }

  void OnExit(int exitCode) override {
    if (!TheSettings().shots.empty()) WriteShot(ShotFolder(), "exit", NowMs());
    endedAtMs = NowMs();
    exposed_ = true;
    presentedOnce_ = false;
    PresentIfDue();
    // As on DOS, the last screen stays: the page keeps the canvas and says the run is over.
    page_ended(exitCode, exitCode != 255);
  }

  // From the page's events. What the key was taken for: the page keeps it from the browser
  // unless it was nothing.
  web::KeyAction Key(const web::KeyEvent& event) {
    web::BiosKey key;
    web::KeyAction action = web::MapKeyDown(event, key);
    switch (action) {
      case web::KeyAction::kDeliver:
        platform::PushKey(key.ascii, key.scan);  // a full buffer drops the key, as on a PC
        break;
      case web::KeyAction::kBreak:
        platform::RequestBreak();
        break;
      case web::KeyAction::kScreenshot:
        Screenshot(NowMs());
        break;
      case web::KeyAction::kNone:
        break;
    }
    return action;
  }
  // A point of the player (`width` x `height` pixels) and the buttons held (the pointer
  // events' bits are the driver's: 1 left, 2 right, 4 middle).
  void Pointer(int px, int py, int width, int height, int buttons) {
    int x = 0, y = 0;
    pointerOver_ = sdl::WindowToDriver(sdl::FitPicture(width, height, false), px, py, x, y);
    // While a script runs, the mouse is the script's.
    if (!script_.Active()) {
      platform::SetMousePosition(x, y);
      platform::SetMouseButtons(static_cast<uint16_t>(buttons & 7));
    }
    UpdatePointer();
  }
  void Leave() {
    pointerOver_ = false;
    UpdatePointer();
  }
  void Expose() { exposed_ = true; }
  // F12: the picture at the VGA's resolution, the PNG the desktop writes, handed to the
  // reader as a download (zephyr-001.png, zephyr-002.png, ... in the order taken).
  static void Screenshot(uint64_t ms) {
    static int taken = 0;
    platform::Frame frame;
    platform::RenderFrame(frame, ms);
    char name[40];
    std::snprintf(name, sizeof name, "zephyr-%03d.png", ++taken);
    std::string path = std::string("/tmp/") + name;
    if (WritePng(path, frame)) page_download(path.c_str(), name);
    std::remove(path.c_str());
  }
  // The page kept running after the program ended (the last screen held): a screenshot
  // still works, nothing else does, and the browser has every other key.
  static web::KeyAction KeyAfterEnd(const web::KeyEvent& event, uint64_t ms) {
    web::BiosKey key;
    if (web::MapKeyDown(event, key) != web::KeyAction::kScreenshot) return web::KeyAction::kNone;
    Screenshot(ms);
    return web::KeyAction::kScreenshot;
  }

 private:
  static bool InputWaiting() { return platform::KeyBufferFree() < 15 || platform::BreakPending(); }

  void SleepUntil(uint64_t target) {
    uint64_t now = NowMs();
    page_sleep(target > now ? static_cast<double>(target - now) : 0.0);
  }

  void Service(bool endWhenScriptDone) {
    uint64_t now = NowMs();
    if (script_.Active()) {
      script_.RunDue(now);
      if (endWhenScriptDone) EndIfScriptDone();
    }
    PresentIfDue();
  }

  // As in the other hosts: a script that has nothing more to do ends the run.
  void EndIfScriptDone() { script_.EndRunIfDone(NowMs()); }

  bool PictureChanged(uint64_t ms) const {
    return !cache_.valid || platform::ChangedBox(cache_, ms).has_value();
  }

  uint64_t NextDue(uint64_t now) const {
    uint64_t due = kNever;
    if (exposed_ || PictureChanged(now)) {
      due = std::max(now, lastPresent_ + kFrameMs);
    } else if (platform::TheMachine().videoMode != platform::kModeGraphics) {
      due = platform::NextTextPhaseMs(now);
    }
    if (script_.Active()) due = std::min(due, script_.NextDue(now));
    return due;
  }

  void PresentIfDue() {
    uint64_t now = NowMs();
    if (presentedOnce_ && now < lastPresent_ + kFrameMs) return;
    if (!exposed_ && !PictureChanged(now)) return;
    std::optional<platform::Box> changed = platform::RenderFrameChanges(frame_, cache_, now);
    platform::Box box = changed ? *changed : platform::Box{};
    if (exposed_) box = {0, frame_.width, 0, frame_.height};
    if (box.x1 > box.x0 && box.y1 > box.y0) {
      int w = box.x1 - box.x0, h = box.y1 - box.y0;
      rgba_.resize(static_cast<size_t>(w) * h * 4);
      uint8_t* out = rgba_.data();
      for (int y = box.y0; y < box.y1; ++y) {
        const uint32_t* row = &frame_.pixels[static_cast<size_t>(y) * frame_.width];
        for (int x = box.x0; x < box.x1; ++x, out += 4) {
          out[0] = static_cast<uint8_t>(row[x] >> 16);
          out[1] = static_cast<uint8_t>(row[x] >> 8);
          out[2] = static_cast<uint8_t>(row[x]);
          out[3] = 255;
        }
      }
      page_present(rgba_.data(), frame_.width, frame_.height, box.x0, box.y0, w, h);
    }
    // A frame that turned out the same still counts: the next look is a frame later.
    lastPresent_ = now;
    presentedOnce_ = true;
    exposed_ = false;
    UpdatePointer();
  }

  void UpdatePointer() {
    const platform::Machine& m = platform::TheMachine();
    bool hidden = pointerOver_ && m.mousePointerShown && m.videoMode == platform::kModeGraphics;
    if (hidden != pointerHidden_) page_pointer(!hidden);
    pointerHidden_ = hidden;
  }

  ScriptRunner script_;
  double startMs_ = 0;
  uint64_t lastDeadline_ = 0;
  uint64_t lastPresent_ = 0;
  bool presentedOnce_ = false;
  bool exposed_ = true;
  platform::Frame frame_;
  platform::RenderCache cache_;
  std::vector<uint8_t> rgba_;
  bool pointerOver_ = false;
  bool pointerHidden_ = false;
};

}  // namespace

std::unique_ptr<Host> MakeWebHost(const Settings& settings, std::string& error) {
  auto h = std::make_unique<WebHost>();
  if (!h->Start(settings, error)) return nullptr;
  return h;
}

}  // namespace host

// What the page calls on its events.
extern "C" {

// What the key was taken for (web::KeyAction): 0 leaves it to the browser.
EMSCRIPTEN_KEEPALIVE int zephyr_key(const char* code, const char* key, int modifiers) {
  host::web::KeyEvent event;
  event.code = code;
  event.key = key;
  event.shift = modifiers & 1;
  event.ctrl = modifiers & 2;
  event.alt = modifiers & 4;
  event.numLock = modifiers & 8;
  if (host::theHost) return static_cast<int>(host::theHost->Key(event));
  return static_cast<int>(host::WebHost::KeyAfterEnd(event, host::endedAtMs));
}

EMSCRIPTEN_KEEPALIVE void zephyr_pointer(int x, int y, int width, int height, int buttons) {
  if (host::theHost) host::theHost->Pointer(x, y, width, height, buttons);
}

EMSCRIPTEN_KEEPALIVE void zephyr_leave() {
  if (host::theHost) host::theHost->Leave();
}

// Where the picture goes in a player of `width` x `height` pixels: x, y, w, h into `out`.
EMSCRIPTEN_KEEPALIVE void zephyr_picture_rect(int width, int height, int* out) {
  host::sdl::Rect r = host::sdl::FitPicture(width, height, false);
  out[0] = r.x;
  out[1] = r.y;
  out[2] = r.w;
  out[3] = r.h;
}

EMSCRIPTEN_KEEPALIVE void zephyr_expose() {
  if (host::theHost) host::theHost->Expose();
}

}  // extern "C"
