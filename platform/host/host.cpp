/*
 * Turns environment text into a run's settings and holds them, along with the installed host, in
 * function-local statics reached through small accessors. ReadSettings fills only the caller's
 * object; nothing is shared until SetSettings copies it in. ShotFolder reads that shared copy, so
 * before then it answers from the defaults. Install must come before Current, which dereferences
 * the slot unchecked; Installed tells whether it may be called.
 */
#include "platform/host/host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {
namespace {

std::unique_ptr<Host>& Slot() {
  static std::unique_ptr<Host> slot;
  return slot;
}

Settings& CurrentSettings() {
  static Settings settings;
  return settings;
}

// A whole number and nothing else (blanks around it allowed), or false.
bool ParseNumber(const char* text, long& value) {
  // strtol reports overflow only through errno and never clears it, so a stale ERANGE would reject
  // a good number.
  errno = 0;
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE) return false;
  while (*end == ' ' || *end == '\t') ++end;
  // " 12 " passes, since strtol skips the leading blank and the loop the trailing one; "12x" stops
  // at the x and fails.
  return *end == '\0';
}

}  // namespace

bool ReadSettings(const std::function<const char*(const char*)>& lookup, Settings& settings,
                  std::string& error) {
  // Unset and empty variables both come back as "", so either one keeps the default below.
  auto text = [&](const char* name) -> std::string {
    const char* v = lookup(name);
    return v ? v : "";
  };
  settings = Settings{};
  settings.host = text("ZEPHYR_HOST");
  settings.script = text("ZEPHYR_SCRIPT");
  settings.shots = text("ZEPHYR_SHOTS");
  settings.wav = text("ZEPHYR_WAV");
  if (std::string scale = text("ZEPHYR_SCALE"); !scale.empty()) {
    long value = 0;
    if (!ParseNumber(scale.c_str(), value)) {
      error =
          "ZEPHYR_SCALE must be a whole number (the window's height in 400-line steps), not \"" +
          scale + "\"";
      return false;
    }
    // 0 and below leave the size to the desktop; the window is reduced to fit it anyway.
    settings.scale = static_cast<int>(value < 0 ? 0 : value > 16 ? 16 : value);
  }
  if (std::string renderer = text("ZEPHYR_RENDERER"); !renderer.empty()) {
    if (renderer == "gpu") {
      settings.renderer = Settings::Renderer::kGpu;
    } else if (renderer == "cpu") {
      settings.renderer = Settings::Renderer::kCpu;
    } else if (renderer != "auto") {
      error = "ZEPHYR_RENDERER must be gpu, cpu or auto, not \"" + renderer + "\"";
      return false;
    }
  }
  if (std::string full = text("ZEPHYR_FULLSCREEN"); !full.empty())
    settings.fullscreen = std::atoi(full.c_str()) != 0;
  // Base 0 takes the number's prefix into account: "0xA0000" and "655360" give the same size.
  if (std::string memory = text("ZEPHYR_DOS_MEMORY"); !memory.empty())
    settings.dosMemory = static_cast<uint32_t>(std::strtoul(memory.c_str(), nullptr, 0));
  if (std::string none = text("ZEPHYR_NO_COMMAND_COM"); !none.empty() && none != "0")
    settings.commandInterpreter = false;
  // Asks lookup directly because being set is what counts here, even with an empty value.
  settings.videoDriverNamed = lookup("SDL_VIDEODRIVER") != nullptr;
  settings.dataHome = text("XDG_DATA_HOME");
  settings.home = text("HOME");
  return true;
}

const Settings& TheSettings() {
  return CurrentSettings();
}

void SetSettings(const Settings& settings) {
  CurrentSettings() = settings;
}

std::string ShotFolder() {
  const std::string& folder = TheSettings().shots;
  return folder.empty() ? "." : folder;
}

Host& Current() {
  return *Slot();
}
void Install(std::unique_ptr<Host> h) {
  Slot() = std::move(h);
}
bool Installed() {
  return Slot() != nullptr;
}

}  // namespace host
