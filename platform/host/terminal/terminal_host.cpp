// zunzip's host: the terminal is the console (platform/host/terminal/terminal_console.h), time is
// the wall clock, and there is no picture or sound. Reads block on the terminal themselves, so
// waiting for input needs nothing of the host.
#include <chrono>
#include <thread>

#include "platform/console.h"
#include "platform/host/host.h"
#include "platform/host/terminal/terminal_console.h"

namespace host {
namespace {

class TerminalHost final : public Host {
 public:
  TerminalHost() : start_(std::chrono::steady_clock::now()) {}

  uint64_t NowMs() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
  }
  void Wait(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  void Idle() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
  void WaitForInput() override {}
  void OnExit(int) override { platform::FlushOutput(); }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace

std::unique_ptr<Host> MakeTerminalHost(const Settings&, std::string&) {
  platform::UseConsoleDevice(&terminal::TerminalConsole());
  return std::make_unique<TerminalHost>();
}

}  // namespace host
