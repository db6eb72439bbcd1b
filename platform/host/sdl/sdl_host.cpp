// The window that users run: real time, the keyboard and mouse of the desktop, the picture
// presented at the VGA's 70 Hz whenever it changed, the tune through SDL audio. Key polls
// that find nothing sleep on SDL's event queue, so a magazine waiting for a key costs next
// to nothing.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <thread>

#include "platform/host/host.h"
#include "platform/host/script.h"
#include "platform/host/sdl/audio.h"
#include "platform/host/sdl/display.h"
#include "platform/host/sdl/frame_pacer.h"
#include "platform/host/sdl/keymap.h"
#include "platform/host/sdl/screenshot.h"
#include "platform/host/shot.h"
#include "platform/key_buffer.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "platform/render.h"

namespace host {
namespace {

constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
constexpr int kVgaHz = 70;  // the VGA's refresh in both modes
// A key poll that finds nothing sleeps at most this long (a key or anything due wakes it
// sooner), so a loop that does work between its polls still moves on.
constexpr uint64_t kIdleUs = 50000;

class SdlHost final : public Host {
 public:
  ~SdlHost() override {
    sdl::CloseAudio();
    display_.Close();
    SDL_Quit();
  }

  // False with the reason in `error`.
  bool Start(const Settings& settings, std::string& error) {
    if (!script_.Load(settings.script, false, error)) return false;
    writeExitShot_ = !settings.shots.empty();
    if (OpenWindow(settings, error)) return true;
    error = "cannot open the window: " + error;
    return false;
  }

  bool OpenWindow(const Settings& settings, std::string& error) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      error = SDL_GetError();
      return false;
    }
    // With no display SDL falls back to drawing nowhere; a reader would wait at a screen
    // nobody sees. Only a driver asked for by name (SDL_VIDEODRIVER) may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && !settings.videoDriverNamed &&
        (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
         std::strcmp(driver, "evdev") == 0)) {
      error = "no display to open a window on (run with ZEPHYR_HOST=headless for the test host)";
      SDL_Quit();
      return false;
    }
    sdl::DisplayOptions options;
    options.scale = settings.scale;
    options.renderer = settings.renderer;
    options.fullscreen = settings.fullscreen;
    if (!display_.Open(options, error)) return false;
    std::string audioError;
    if (!sdl::OpenAudio(audioError))
      std::fprintf(stderr, "zephyr: no sound device (%s); running silently\n", audioError.c_str());
    // No faster than the VGA refreshed, nor than the monitor can show.
    SDL_DisplayMode mode;
    int hz = kVgaHz;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
      hz = std::min(hz, mode.refresh_rate);
    frameUs_ = 1000000 / static_cast<uint64_t>(hz);
    pacer_.SetFrameUs(frameUs_);
    SDL_StartTextInput();
    startUs_ = ClockUs();
    return true;
  }

  uint64_t NowMs() override { return NowUs() / 1000; }

  // A timed wait sleeps by the clock and looks at the event queue once a frame; the pacer
  // decides when it wakes.
  void Wait(uint32_t ms) override {
    EndIfClosed();
    pacer_.Wait(ms, pacing_);
    NoteClose();
  }

  // A key poll that found nothing: sleep on the event queue until something comes or is due.
  void Idle() override {
    EndIfClosed();
    Service(true);
    if (!InputWaiting()) {
      uint64_t now = NowUs();
      SleepOnQueue(std::min(now + kIdleUs, NextDueUs(now)));
      Service(false);
    }
    NoteClose();
  }

  void WaitForInput() override {
    EndIfClosed();
    for (;;) {
      Service(true, false);
      if (InputWaiting()) break;
      EndIfScriptDone();
      uint64_t now = NowUs();
      uint64_t due = NextDueUs(now);
      SleepOnQueue(due == kNever ? now + 1000000 : due);
    }
    NoteClose();
  }

  void OnExit(int exitCode) override {
    if (writeExitShot_) WriteShot(ShotFolder(), "exit", NowMs());
    sdl::CloseAudio();
    // On DOS the last screen stayed up above the prompt: the credits, the set-up screen after
    // "Exit To DOS", a run-time error. The window keeps it until the reader is done with it,
    // unless a script runs the show or the reader already broke off or closed the window.
    if (!script_.Active() && !closeRequested_ && exitCode != 255) HoldLastScreen();
  }

 private:
  static uint64_t ClockUs() {
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    uint64_t ticks = SDL_GetPerformanceCounter();
    return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
  }
  uint64_t NowUs() const { return ClockUs() - startUs_; }

  void HoldLastScreen() {
    display_.SetTitle("Zephyr #4 - ended: press a key or close the window");
    platform::ClearKeyBuffer();
    exposed_ = true;
    for (;;) {
      PresentIfDue();
      SDL_Event event;
      if (!SDL_WaitEventTimeout(&event, 100)) continue;
      if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F12) {
        Handle(event);  // a screenshot of the last screen
        continue;
      }
      if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_QUIT)
        return;
      Handle(event);
      if (closeRequested_) return;
    }
  }

  static bool InputWaiting() { return platform::KeyBufferFree() < 15 || platform::BreakPending(); }

  // Events (when `pump`, or once a frame has passed since they were last read), then the
  // script and the picture: everything that is due now.
  void Service(bool pump, bool endWhenScriptDone = true) {
    uint64_t nowUs = NowUs();
    if (pump || nowUs >= nextPumpUs_) {
      SDL_Event event;
      while (SDL_PollEvent(&event)) Handle(event);
      nextPumpUs_ = nowUs + frameUs_;
    }
    uint64_t now = NowMs();
    if (script_.Active()) {
      script_.RunDue(now);
      if (endWhenScriptDone) EndIfScriptDone();
    }
    PresentIfDue();
  }

  // As in the headless host: a script that has nothing more to do ends the run, but a read
  // gets the keys it typed last first.
  void EndIfScriptDone() { script_.EndRunIfDone(NowMs()); }

  void SleepOnQueue(uint64_t targetUs) {
    uint64_t now = NowUs();
    if (targetUs <= now) return;
    // Rounded up: waking early would mean spinning.
    uint64_t ms = (targetUs - now + 999) / 1000;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<uint64_t>(ms, 1000)))) {
      Handle(event);
      while (SDL_PollEvent(&event)) Handle(event);
    }
    nextPumpUs_ = NowUs() + frameUs_;
  }

  // When the picture next needs presenting (kNever when it stays as it is).
  uint64_t NextDueUs(uint64_t nowUs) const {
    uint64_t due = kNever;
    if (exposed_ || display_.PictureChanged(nowUs / 1000)) {
      due = std::max(nowUs, pacer_.NextFrameUs());
    } else if (platform::TheMachine().videoMode != platform::kModeGraphics) {
      due = platform::NextTextPhaseMs(nowUs / 1000) * 1000;
    }
    if (script_.Active()) {
      uint64_t next = script_.NextDue(nowUs / 1000);
      if (next != kNever) due = std::min(due, next * 1000);
    }
    return due;
  }

  void PresentIfDue() {
    uint64_t nowUs = NowUs();
    if (!pacer_.MayPresent(nowUs)) return;
    // The renderer compares the machine with what it showed: nothing sent when nothing changed,
    // and the next change may go out at once.
    bool sent = display_.Present(nowUs / 1000, exposed_);
    exposed_ = false;
    if (!sent) return;
    pacer_.Presented(nowUs);
    UpdatePointer();
  }

  void UpdatePointer() {
    const platform::Machine& m = platform::TheMachine();
    display_.SetSystemPointerHidden(pointerOverPicture_ && m.mousePointerShown &&
                                    m.videoMode == platform::kModeGraphics);
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        // As Ctrl-Break: the next console operation ends the program; a program that is in
        // a long wait without one is ended by the host's next wait.
        platform::RequestBreak();
        closeRequested_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
          pointerOverPicture_ = false;
          UpdatePointer();
        } else {
          exposed_ = true;
        }
        break;
      case SDL_RENDER_DEVICE_RESET:
        // The GPU's textures are gone (a driver restart): made again, the picture sent whole.
        display_.DropTextures();
        exposed_ = true;
        break;
      case SDL_KEYDOWN:
        HandleKey(e.key);
        break;
      case SDL_TEXTINPUT:
        if (textTaken_) {
          textTaken_ = false;
          break;
        }
        for (uint8_t ch : sdl::TextToCp437(e.text.text)) platform::PushKey(ch, lastScan_);
        break;
      case SDL_MOUSEMOTION:
        MoveMouse(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        uint16_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                       : e.button.button == SDL_BUTTON_RIGHT  ? 2
                       : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                              : 0;
        buttons_ = e.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
        MoveMouse(e.button.x, e.button.y);
        // While a script runs, the mouse is the script's.
        if (!script_.Active()) platform::SetMouseButtons(buttons_);
        break;
      }
      default:
        break;
    }
  }

  void HandleKey(const SDL_KeyboardEvent& k) {
    sdl::BiosKey key;
    sdl::KeyAction action = sdl::MapKeyDown(k.keysym.sym, k.keysym.scancode, k.keysym.mod, key);
    lastScan_ = sdl::PcScanCode(k.keysym.scancode);
    // A key handled here may still send text (Alt and a letter does): that text is not the
    // program's. Each press decides afresh.
    textTaken_ = action != sdl::KeyAction::kNone;
    switch (action) {
      case sdl::KeyAction::kDeliver:
        platform::PushKey(key.ascii, key.scan);  // a full buffer drops the key, as on a PC
        break;
      case sdl::KeyAction::kBreak:
        platform::RequestBreak();
        break;
      case sdl::KeyAction::kScreenshot:
        if (!k.repeat) {
          std::string name;
          if (sdl::WriteScreenshots(NowMs(), name))
            std::fprintf(stderr, "zephyr: screenshot %s\n", name.c_str());
          else
            std::fprintf(stderr, "zephyr: cannot write the screenshot %s\n", name.c_str());
        }
        break;
      case sdl::KeyAction::kFullscreen:
        if (!k.repeat) display_.ToggleFullscreen();
        exposed_ = true;
        break;
      case sdl::KeyAction::kNone:
        break;
    }
  }

  void MoveMouse(int wx, int wy) {
    int x = 0, y = 0;
    pointerOverPicture_ = sdl::WindowToDriver(display_.PictureInWindow(), wx, wy, x, y);
    if (!script_.Active()) platform::SetMousePosition(x, y);
    UpdatePointer();
  }

  // The window was closed during the last host call and the program did not end at its next
  // console operation: end it now, the Ctrl-Break way if the break is still pending.
  void EndIfClosed() {
    if (!closeNoticed_) return;
    platform::CheckBreak();
    throw platform::ProgramEnd{255};
  }
  void NoteClose() {
    if (closeRequested_) closeNoticed_ = true;
  }

  // The pacer's view of this host.
  class Pacing final : public sdl::PacedHost {
   public:
    explicit Pacing(SdlHost& host) : host_(host) {}
    uint64_t NowUs() override { return host_.NowUs(); }
    void SleepUntilUs(uint64_t us) override {
      uint64_t now = host_.NowUs();
      if (us > now) std::this_thread::sleep_for(std::chrono::microseconds(us - now));
    }
    void Serve() override { host_.Service(false); }
    bool Closing() override { return host_.closeRequested_; }
    uint64_t LongWaitWakeUs(uint64_t now, uint64_t deadline) override {
      return std::min({deadline, host_.nextPumpUs_, host_.NextDueUs(now)});
    }

   private:
    SdlHost& host_;
  };

  sdl::Display display_;
  ScriptRunner script_;
  uint64_t startUs_ = 0;
  uint64_t nextPumpUs_ = 0;
  uint64_t frameUs_ = 1000000 / kVgaHz;
  sdl::FramePacer pacer_{frameUs_};
  Pacing pacing_{*this};
  bool writeExitShot_ = false;
  bool exposed_ = true;
  bool closeRequested_ = false;
  bool closeNoticed_ = false;
  bool textTaken_ = false;
  uint8_t lastScan_ = 0;
  uint16_t buttons_ = 0;
  bool pointerOverPicture_ = false;
};

}  // namespace

std::unique_ptr<Host> MakeSdlHost(const Settings& settings, std::string& error) {
  auto h = std::make_unique<SdlHost>();
  if (!h->Start(settings, error)) return nullptr;
  return h;
}

}  // namespace host
