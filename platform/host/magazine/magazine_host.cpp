// The magazine's host, chosen by ZEPHYR_HOST: the headless test host for "headless",
// otherwise the SDL window (where the build has one).
#include <string>

#include "platform/host/end_signals.h"
#include "platform/host/host.h"

namespace host {

#ifndef ZEPHYR_HAVE_SDL
// A build without the window: headless only.
std::unique_ptr<Host> MakeSdlHost(const Settings&, std::string& error) {
  error = "built without the window; run with ZEPHYR_HOST=headless";
  return nullptr;
}
#endif

std::unique_ptr<Host> MakeMagazineHost(const Settings& settings, std::string& error) {
  // Before the window's library looks: it then keeps these handlers as they are.
  EndOnSignals();
  if (settings.host == "headless") return MakeHeadlessHost(settings, error);
  std::unique_ptr<Host> window = MakeSdlHost(settings, error);
  if (!window && !settings.host.empty() && settings.host != "sdl")
    error = "unknown ZEPHYR_HOST \"" + settings.host + "\" (headless or sdl)";
  return window;
}

}  // namespace host
