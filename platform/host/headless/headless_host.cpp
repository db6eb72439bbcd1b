// The deterministic test host: a virtual clock, a scripted keyboard and mouse, screenshots
// and the sound written to a WAV file in step with the clock. Far faster than real time.
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/script.h"
#include "platform/host/shot.h"
#include "platform/host/wav_file.h"
#include "platform/key_buffer.h"
#include "platform/music.h"
#include "platform/program.h"

namespace host {
namespace {

// The rate of the sound written to ZEPHYR_WAV: the music kit's own output rate.
constexpr int kWavRate = 10000;

class HeadlessHost : public Host {
 public:
  bool Start(const Settings& settings, std::string& error) {
    if (!script_.Load(settings.script, true, error)) return false;
    wavPath_ = settings.wav;
    if (!wavPath_.empty() && !wav_.Open(wavPath_, kWavRate))
      std::fprintf(stderr, "zephyr: cannot write %s\n", wavPath_.c_str());
    writeExitShot_ = !settings.shots.empty();
    return true;
  }
  HeadlessHost() = default;
  // The program's own script: its sound goes nowhere, its shots to the script's handler.
  explicit HeadlessHost(ScriptRunner&& script) : script_(std::move(script)) {
    writeExitShot_ = script_.HasShotHandler();
  }

  uint64_t NowMs() override { return now_; }

  void Wait(uint32_t ms) override { AdvanceTo(now_ + ms); }
  void Idle() override { AdvanceTo(now_ + 1); }

  void WaitForInput() override {
    for (;;) {
      script_.RunDue(now_);
      if (platform::KeyBufferFree() < 15 || platform::BreakPending()) return;
      EndIfScriptDone();
      uint64_t next = script_.NextDue(now_);
      if (next == std::numeric_limits<uint64_t>::max()) EndScript();
      MoveClock(next > now_ ? next : now_ + 1);
    }
  }

  void OnExit(int) override {
    if (writeExitShot_) script_.Shot("exit", now_);
    if (wav_.IsOpen() && !wav_.Close())
      std::fprintf(stderr, "zephyr: cannot write %s\n", wavPath_.c_str());
  }

 private:
  void AdvanceTo(uint64_t target) {
    for (;;) {
      script_.RunDue(now_);
      EndIfScriptDone();
      if (now_ >= target) return;
      uint64_t next = script_.NextDue(now_);
      MoveClock(next < target && next > now_ ? next : target);
    }
  }

  void MoveClock(uint64_t to) {
    if (wav_.IsOpen()) {
      uint64_t from = now_ * kWavRate / 1000, until = to * kWavRate / 1000;
      std::vector<int16_t> samples(until - from);
      if (!samples.empty()) {
        platform::RenderMusic(samples);
        wav_.Append(samples);
      }
    }
    now_ = to;
  }

  void EndIfScriptDone() { script_.EndRunIfDone(now_); }

  [[noreturn]] void EndScript() {
    std::fprintf(stderr, "script ended\n");
    throw platform::ProgramEnd{124};
  }

  uint64_t now_ = 0;
  bool writeExitShot_ = false;
  ScriptRunner script_;
  std::string wavPath_;
  WavFile wav_;
};

}  // namespace

std::unique_ptr<Host> MakeHeadlessHost(const Settings& settings, std::string& error) {
  auto h = std::make_unique<HeadlessHost>();
  if (!h->Start(settings, error)) return nullptr;
  return h;
}

std::unique_ptr<Host> MakeHeadlessHost(ScriptRunner&& script) {
  return std::make_unique<HeadlessHost>(std::move(script));
}

}  // namespace host
