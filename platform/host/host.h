// The host contract: where pixels, keys, time and sound really go. A host is the one place
// with dynamic dispatch: the SDL window that users run, the deterministic headless test host,
// zunzip's terminal, a browser page.
//
// A host supplies four things and nothing else:
//   time      NowMs, and the waits below, during which it takes input and presents frames;
//   input     it pushes keys and the mouse into the machine (platform/key_buffer.h PushKey,
//             RequestBreak; platform/mouse.h SetMousePosition, SetMouseButtons);
//   audio     it pulls the tune's samples from the music kit (platform/music.h RenderMusic,
//             MusicOutputRate) from whatever thread feeds its sound output;
//   frames    it asks the renderer for the picture (platform/render.h RenderFrame, or
//             RenderFrameChanges for just what changed since it last looked; ChangedBox
//             tells whether anything did, so nothing that draws has to announce it).
// Every program of ours starts through RunProgram, which reads the settings once.
#pragma once
#if !ZEPHYR_LINKS_ZCORE
#error "platform/host/host.h is zcore's: link zcore to include it"
#endif
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {

class ScriptRunner;

// What a run can be told from outside, all of it read once at start-up from the environment.
struct Settings {
  std::string host;         // ZEPHYR_HOST: "headless", "sdl", or empty for the window
  std::string script;       // ZEPHYR_SCRIPT: the input script's file
  std::string shots;        // ZEPHYR_SHOTS: where screenshots go (empty: not set)
  std::string wav;          // ZEPHYR_WAV: the headless host writes the sound here
  int scale = 0;            // ZEPHYR_SCALE: window of scale x 400 lines (0: automatic)
  bool fullscreen = false;  // ZEPHYR_FULLSCREEN
  // ZEPHYR_RENDERER: how the window draws; kAuto takes the GPU where there is one.
  enum class Renderer { kAuto, kGpu, kCpu } renderer = Renderer::kAuto;
  uint32_t dosMemory = 0;          // ZEPHYR_DOS_MEMORY: DOS's free memory in bytes (0: default)
  bool commandInterpreter = true;  // ZEPHYR_NO_COMMAND_COM=1 runs without C:\COMMAND.COM
  bool videoDriverNamed = false;   // SDL_VIDEODRIVER names the video driver to use
  std::string dataHome;            // XDG_DATA_HOME: the user's data folders (empty: unset)
  std::string home;                // HOME
};

// Reads the settings through `lookup` (getenv for a real run). False, with the reason in
// `error`, for a value that cannot be used.
bool ReadSettings(const std::function<const char*(const char*)>& lookup, Settings& settings,
                  std::string& error);
// The settings of this run (defaults until RunProgram has read them).
const Settings& TheSettings();
// Makes `settings` those of this run (RunProgram, once it has read them).
void SetSettings(const Settings& settings);
// The folder of ZEPHYR_SHOTS, or the working directory.
std::string ShotFolder();

class Host {
 public:
  virtual ~Host() = default;
  // Milliseconds since the start of the run (virtual in the headless host).
  virtual uint64_t NowMs() = 0;
  // Let `ms` milliseconds pass, taking input and presenting frames meanwhile.
  virtual void Wait(uint32_t ms) = 0;
  // The program polled for a key and found none: give the host a moment (the SDL host
  // sleeps on its event queue, the headless host advances its clock by 1 ms).
  virtual void Idle() = 0;
  // The program needs a key before it can go on (a blocking read): return once input came.
  virtual void WaitForInput() = 0;
  // The program ends with `exitCode`; last chance to write the final screen.
  virtual void OnExit(int exitCode) = 0;
};

Host& Current();
void Install(std::unique_ptr<Host> host);
bool Installed();

// Makes the host of a program from the settings; nullptr with the reason in `error`.
using HostFactory = std::unique_ptr<Host> (*)(const Settings& settings, std::string& error);

struct Program {
  const char* name;           // for messages on standard error ("zephyr: ...")
  HostFactory makeHost;       // MakeMagazineHost, MakeHeadlessHost, MakeTerminalHost, ...
  std::function<int()> main;  // the program itself; its return value is the exit code
  // Run after the settings are read and before the machine starts (zephyr finds its data
  // folder); false, with the reason in `error`, ends the program with exit code 2.
  std::function<bool(const Settings& settings, std::string& error)> prepare = nullptr;
};

// The one entry point: reads the settings (exit code 64 for one that cannot be used), takes
// the command line as DOS's program parameters, powers the machine on, makes and installs
// the host, runs the program and ends it. Every end of the program (EndProgram, a run-time
// error, a fatal stop) unwinds to here; the host then sees the exit code.
int RunProgram(int argc, char** argv, const Program& program);

// The exit code of a setting that cannot be used (the shell's usage error; no run-time error
// number uses it).
constexpr int kExitBadSetting = 64;

// The hosts. MakeMagazineHost chooses by ZEPHYR_HOST: the headless host for "headless",
// otherwise the SDL window.
std::unique_ptr<Host> MakeHeadlessHost(const Settings& settings, std::string& error);
// The headless host on a script the program made itself (the export): no script file, no
// standard input, no sound file; shots and the final "exit" shot go to the script's handler.
std::unique_ptr<Host> MakeHeadlessHost(ScriptRunner&& script);
std::unique_ptr<Host> MakeSdlHost(const Settings& settings, std::string& error);
std::unique_ptr<Host> MakeMagazineHost(const Settings& settings, std::string& error);
// zunzip's host: the terminal is the console, real time, no picture.
std::unique_ptr<Host> MakeTerminalHost(const Settings& settings, std::string& error);

}  // namespace host
