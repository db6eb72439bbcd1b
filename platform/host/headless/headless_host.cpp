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
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/program.h"

namespace host {
namespace {

class WavWriter {
 public:
  bool Open(const std::string& path, int rate) {
    file_ = std::fopen(path.c_str(), "wb");
    rate_ = rate;
    if (!file_) return false;
    WriteHeader();
    return true;
  }
  void Append(const int16_t* samples, size_t count) {
    if (!file_) return;
    for (size_t i = 0; i < count; ++i) {
      uint8_t b[2] = {static_cast<uint8_t>(samples[i] & 0xFF),
                      static_cast<uint8_t>((samples[i] >> 8) & 0xFF)};
      std::fwrite(b, 1, 2, file_);
    }
    samples_ += count;
  }
  void Close() {
    if (!file_) return;
    std::fseek(file_, 0, SEEK_SET);
    WriteHeader();
    std::fclose(file_);
    file_ = nullptr;
  }
  bool IsOpen() const { return file_ != nullptr; }

 private:
  void Put32(uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    std::fwrite(b, 1, 4, file_);
  }
  void Put16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    std::fwrite(b, 1, 2, file_);
  }
  void WriteHeader() {
    uint32_t data = static_cast<uint32_t>(samples_ * 2);
    std::fwrite("RIFF", 1, 4, file_);
    Put32(36 + data);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    Put32(16);
    Put16(1);
    Put16(1);
    Put32(static_cast<uint32_t>(rate_));
    Put32(static_cast<uint32_t>(rate_ * 2));
    Put16(2);
    Put16(16);
    std::fwrite("data", 1, 4, file_);
    Put32(data);
  }
  std::FILE* file_ = nullptr;
  int rate_ = 10000;
  uint64_t samples_ = 0;
};

// The rate of the sound written to ZEPHYR_WAV: the music kit's own output rate.
constexpr int kWavRate = 10000;

class HeadlessHost : public Host {
 public:
  bool Start(const Settings& settings, std::string& error) {
    if (!script_.Load(settings.script, true, error)) return false;
    if (!settings.wav.empty() && !wav_.Open(settings.wav, kWavRate))
      std::fprintf(stderr, "zephyr: cannot write %s\n", settings.wav.c_str());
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
    wav_.Close();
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
        platform::RenderMusic(samples.data(), static_cast<int>(samples.size()));
        wav_.Append(samples.data(), samples.size());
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
  WavWriter wav_;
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
