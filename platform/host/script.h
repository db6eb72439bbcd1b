// The input script of a run: one command a line (type, key, wait, mouse, press, release,
// click, shot, signal). The headless host runs it on its virtual clock, the SDL host in real time.
#pragma once
#if !ZEPHYR_LINKS_ZHOST_COMMON
#error "platform/host/script.h is zhost_common's: link zhost_common to include it"
#endif
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace host {

struct ScriptCommand {
  enum Kind { kKeys, kWait, kMouse, kPress, kRelease, kClick, kShot, kBreak, kSignal } kind = kKeys;
  std::vector<std::pair<uint8_t, uint8_t>> keys;  // ASCII, scan
  uint32_t ms = 0;
  int x = 0;
  int y = 0;
  std::string name;
  int signal = 0;  // kSignal: the signal the process sends itself, as `kill` would
  int line = 0;
};

// Parses a script; on a bad line returns false with the reason in `error`.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error);

class ScriptRunner {
 public:
  // From the file `path` (ZEPHYR_SCRIPT), or standard input when `stdinFallback` and no
  // path is given.
  bool Load(const std::string& path, bool stdinFallback, std::string& error);
  // A script made by the program itself (the export), instead of one read from a file.
  void SetCommands(std::vector<ScriptCommand> commands) {
    commands_ = std::move(commands);
    loaded_ = true;
  }
  // More commands at the end; a shot handler may add them while the run goes on.
  void Append(const std::vector<ScriptCommand>& commands) {
    commands_.insert(commands_.end(), commands.begin(), commands.end());
  }
  // Where `shot NAME` goes: the shot files of WriteShot unless a handler takes them. The
  // handler may Append to the runner it is given.
  using ShotHandler =
      std::function<void(const std::string& name, uint64_t ms, ScriptRunner& runner)>;
  void SetShotHandler(ShotHandler handler) { shotHandler_ = std::move(handler); }
  bool HasShotHandler() const { return static_cast<bool>(shotHandler_); }
  void Shot(const std::string& name, uint64_t now);
  bool Active() const { return loaded_; }
  // Runs every command that is due at `now` (ms on the host's clock).
  void RunDue(uint64_t now);
  // All commands done, the last wait over and every key delivered.
  bool Exhausted(uint64_t now) const;
  // A script that has nothing more to do ends the run: "script ended" on standard error and
  // exit code 124. A read that waits for input calls it only after taking the keys the script
  // typed last. Nothing happens without a script.
  void EndRunIfDone(uint64_t now) const;
  // When the runner next has something to do: UINT64_MAX when nothing is scheduled.
  uint64_t NextDue(uint64_t now) const;

 private:
  std::vector<ScriptCommand> commands_;
  size_t next_ = 0;
  bool loaded_ = false;
  uint64_t resumeAt_ = 0;
  std::deque<std::pair<uint8_t, uint8_t>> pendingKeys_;
  bool clicking_ = false;
  uint32_t clickQueries_ = 0;
  uint64_t clickUntil_ = 0;
  ShotHandler shotHandler_;
};

}  // namespace host
