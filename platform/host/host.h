// Where pixels, keys, time and sound really go. A host is the one place with dynamic
// dispatch: the SDL window that users run, or the deterministic headless test host.
#pragma once
#include <cstdint>
#include <memory>

namespace host {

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

// Chosen from ZEPHYR_HOST: "headless", or the SDL window by default.
std::unique_ptr<Host> MakeHeadlessHost();
std::unique_ptr<Host> MakeSdlHost();  // nullptr when the build has no SDL host

}  // namespace host
