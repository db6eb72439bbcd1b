/*
 * Turns a run's input script into commands and plays them into the machine's keyboard, mouse and
 * break request as the clock advances. ParseScript fills the command list and Load marks it ready;
 * RunDue is then called again and again with the current time, delivers what is due and stops at
 * the first thing that has to wait. Undelivered keys, a held click and the end of a wait stay in
 * the runner between calls, which keeps the script in order however slowly the program reads.
 * NextDue, Exhausted and EndRunIfDone consult that same state without changing it.
 */
#include "platform/host/script.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>

#include "platform/cp437.h"
#include "platform/host/host.h"
#include "platform/host/shot.h"
#include "platform/key_buffer.h"
#include "platform/mouse.h"
#include "platform/program.h"

namespace host {
namespace {

// Keys with ascii 0 have no character and are told apart by their scan code alone.
struct NamedKey {
  const char* name;
  uint8_t ascii;
  uint8_t scan;
};

constexpr NamedKey kNamedKeys[] = {
    {"Esc", 27, 0x01}, {"Enter", 13, 0x1C}, {"Space", 32, 0x39}, {"Backspace", 8, 0x0E},
    {"Tab", 9, 0x0F},  {"Up", 0, 72},       {"Down", 0, 80},     {"Left", 0, 75},
    {"Right", 0, 77},  {"Home", 0, 71},     {"End", 0, 79},      {"PgUp", 0, 73},
    {"PgDn", 0, 81},   {"Ins", 0, 82},      {"Del", 0, 83},      {"F1", 0, 59},
    {"F2", 0, 60},     {"F3", 0, 61},       {"F4", 0, 62},       {"F5", 0, 63},
    {"F6", 0, 64},     {"F7", 0, 65},       {"F8", 0, 66},       {"F9", 0, 67},
    {"F10", 0, 68}};

// UTF-8 text to CP437 bytes; what CP437 lacks, and each byte that is not UTF-8, becomes '?'.
std::vector<uint8_t> ToCp437(std::string_view s) {
  std::vector<uint8_t> out;
  while (!s.empty()) {
    std::optional<platform::Utf8Char> c = platform::DecodeUtf8(s);
    // A byte that does not decode is dropped alone, so the loop moves on and decoding resumes at
    // the next byte.
    s.remove_prefix(c ? c->length : 1);
    if (c && c->codePoint < 0x80) {
      out.push_back(static_cast<uint8_t>(c->codePoint));
    } else {
      int code = c ? platform::UnicodeToCp437(c->codePoint) : -1;
      out.push_back(code < 0 ? '?' : static_cast<uint8_t>(code));
    }
  }
  return out;
}

// Undoes the escapes first and converts afterwards, so a character of several UTF-8 bytes reaches
// ToCp437 whole. The text a\n gives the bytes 97 and 13, the second being what Enter has in
// kNamedKeys. After a bad escape cmd has gained no keys.
bool ParseType(const std::string& text, ScriptCommand& cmd, std::string& error) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      plain.push_back(text[i]);
      continue;
    }
    if (++i >= text.size()) {
      error = "a lone backslash at the end";
      return false;
    }
    switch (text[i]) {
      case 'n':
        plain.push_back('\r');
        break;
      case 'e':
        plain.push_back('\x1b');
        break;
      case 't':
        plain.push_back('\t');
        break;
      case '\\':
        plain.push_back('\\');
        break;
      default:
        error = std::string("unknown escape \\") + text[i];
        return false;
    }
  }
  // Typed characters carry scan code 0, even where kNamedKeys has a scan code for the same byte.
  for (uint8_t b : ToCp437(plain)) cmd.keys.emplace_back(b, 0);
  return true;
}

// Leaves the stream just after the number, so two calls in a row read X and then Y.
bool ParseNumber(std::istringstream& in, int& value) {
  long v;
  if (!(in >> v)) return false;
  value = static_cast<int>(v);
  return true;
}

}  // namespace

// Appends to `out` without clearing it. The commands of the lines before a bad one stay there, so
// the result must be checked before they are used.
bool ParseScript(const std::string& text, std::vector<ScriptCommand>& out, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // In a file with CRLF line ends getline leaves the CR. Kept, it would be typed as an extra
    // Enter by `type` and would make `press` an unknown command.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#') continue;
    line = line.substr(start);
    // The word ends at the first space and only that one space is dropped: `type` followed by two
    // spaces and an a types a space, then the a.
    std::string word = line.substr(0, line.find(' '));
    std::string rest = word.size() < line.size() ? line.substr(word.size() + 1) : "";
    ScriptCommand cmd;
    cmd.line = number;
    std::istringstream args(rest);
    bool ok = true;
    std::string why;
    if (word == "type") {
      ok = ParseType(rest, cmd, why);
    } else if (word == "key") {
      std::string name;
      while (ok && args >> name) {
        // A break is a command of its own, so the line is split around it: `key a Ctrl+Break b`
        // becomes the keys a, a break and the keys b, all with the same line number.
        if (name == "Ctrl+Break") {
          if (!cmd.keys.empty()) out.push_back(cmd);
          ScriptCommand brk;
          brk.kind = ScriptCommand::kBreak;
          brk.line = number;
          out.push_back(brk);
          cmd = ScriptCommand{};
          cmd.line = number;
          continue;
        }
        bool found = false;
        for (const NamedKey& k : kNamedKeys)
          if (name == k.name) {
            cmd.keys.emplace_back(k.ascii, k.scan);
            found = true;
          }
        if (!found) {
          // Anything that is not a listed name must come down to one CP437 byte: `a` does, `ab`
          // gives two and is refused.
          std::vector<uint8_t> bytes = ToCp437(name);
          if (bytes.size() == 1) {
            cmd.keys.emplace_back(bytes[0], 0);
          } else {
            ok = false;
            why = "unknown key " + name;
          }
        }
      }
      // Nothing is left to add when Ctrl+Break came last or `key` stood alone.
      if (ok && cmd.keys.empty()) continue;
    } else if (word == "wait") {
      int ms = 0;
      // The sign test matters because the cast below would turn -1 into a wait of 4294967295 ms.
      ok = ParseNumber(args, ms) && ms >= 0;
      cmd.kind = ScriptCommand::kWait;
      cmd.ms = static_cast<uint32_t>(ms);
      why = "wait needs milliseconds";
    } else if (word == "mouse" || word == "click") {
      cmd.kind = word == "mouse" ? ScriptCommand::kMouse : ScriptCommand::kClick;
      ok = ParseNumber(args, cmd.x) && ParseNumber(args, cmd.y);
      why = word + " needs X Y";
    } else if (word == "press") {
      cmd.kind = ScriptCommand::kPress;
    } else if (word == "release") {
      cmd.kind = ScriptCommand::kRelease;
    } else if (word == "signal") {
      // How a visit ends when the system asks the program to stop: TERM, HUP, INT or KILL.
      cmd.kind = ScriptCommand::kSignal;
      std::string name;
      args >> name;
      // 0 stands for a missing or unlisted name, which the next test refuses.
      cmd.signal = name == "TERM"   ? SIGTERM
                   : name == "HUP"  ? SIGHUP
                   : name == "INT"  ? SIGINT
                   : name == "KILL" ? SIGKILL
                                    : 0;
      ok = cmd.signal != 0;
      why = "signal needs TERM, HUP, INT or KILL";
    } else if (word == "shot") {
      cmd.kind = ScriptCommand::kShot;
      args >> cmd.name;
      ok = !cmd.name.empty() && cmd.name.find('/') == std::string::npos;
      why = "shot needs a plain NAME";
    } else {
      ok = false;
      why = "unknown command " + word;
    }
    if (!ok) {
      error = "script line " + std::to_string(number) + ": " + why;
      return false;
    }
    out.push_back(cmd);
  }
  return true;
}

// With no path and no fallback it succeeds but leaves loaded_ false, so the runner stays inactive.
// A failed parse leaves it false too.
bool ScriptRunner::Load(const std::string& path, bool stdinFallback, std::string& error) {
  std::string text;
  if (!path.empty()) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      error = "cannot read the script " + path;
      return false;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } else if (stdinFallback) {
    text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  } else {
    return true;
  }
  if (!ParseScript(text, commands_, error)) return false;
  loaded_ = true;
  return true;
}

// Each turn of the loop passes three gates (keys, click, wait) and then starts one command, so a
// single call can run many commands. It returns as soon as a gate is closed or the list is at its
// end.
void ScriptRunner::RunDue(uint64_t now) {
  if (!loaded_) return;
  for (;;) {
    while (!pendingKeys_.empty() && platform::KeyBufferFree() > 0) {
      platform::PushKey(pendingKeys_.front().first, pendingKeys_.front().second);
      pendingKeys_.pop_front();
    }
    // Keys are typed in order: the script goes on once its keys are in the buffer.
    if (!pendingKeys_.empty()) return;
    // The button is let go once the query count has moved or the time limit has passed; until then
    // no later command starts.
    if (clicking_) {
      if (platform::MouseStateQueries() == clickQueries_ && now < clickUntil_) return;
      platform::SetMouseButtons(0);
      clicking_ = false;
    }
    if (now < resumeAt_) return;
    if (next_ >= commands_.size()) return;
    // A copy: a shot handler may append commands, which moves the vector.
    const ScriptCommand c = commands_[next_++];
    switch (c.kind) {
      case ScriptCommand::kKeys:
        pendingKeys_.insert(pendingKeys_.end(), c.keys.begin(), c.keys.end());
        break;
      case ScriptCommand::kBreak:
        platform::RequestBreak();
        break;
      case ScriptCommand::kWait:
        // Counted from the moment the command is reached: a wait of 500 reached at 1200 ends at
        // 1700.
        resumeAt_ = now + c.ms;
        break;
      case ScriptCommand::kMouse:
        platform::SetMousePosition(c.x, c.y);
        break;
      case ScriptCommand::kPress:
        platform::SetMouseButtons(1);
        break;
      case ScriptCommand::kRelease:
        platform::SetMouseButtons(0);
        break;
      case ScriptCommand::kClick:
        // Held until the program has looked at the mouse once (at most half a second).
        platform::SetMousePosition(c.x, c.y);
        platform::SetMouseButtons(1);
        clicking_ = true;
        // Sampled after the press, so only a later query counts. A click made at 1000 is released
        // at the first call from 1500 on if no query comes.
        clickQueries_ = platform::MouseStateQueries();
        clickUntil_ = now + 500;
        break;
      case ScriptCommand::kShot:
        Shot(c.name, now);
        break;
      case ScriptCommand::kSignal:
        ::kill(::getpid(), c.signal);
        break;
    }
  }
}

void ScriptRunner::Shot(const std::string& name, uint64_t now) {
  if (shotHandler_) {
    shotHandler_(name, now, *this);
  } else if (!WriteShot(ShotFolder(), name, now)) {
    std::fprintf(stderr, "zephyr: cannot write the shot %s in %s\n", name.c_str(),
                 ShotFolder().c_str());
  }
}

// The list being used up is not enough: the last command may have left keys, a held button or a
// wait behind.
bool ScriptRunner::Exhausted(uint64_t now) const {
  return loaded_ && next_ >= commands_.size() && now >= resumeAt_ && pendingKeys_.empty() &&
         !clicking_;
}

void ScriptRunner::EndRunIfDone(uint64_t now) const {
  if (!Exhausted(now)) return;
  std::fprintf(stderr, "script ended\n");
  throw platform::ProgramEnd{124};
}

// Lets the host sleep until the returned time.
uint64_t ScriptRunner::NextDue(uint64_t now) const {
  if (!loaded_) return std::numeric_limits<uint64_t>::max();
  // Full key buffers and held clicks depend on when the program reads, which no clock can
  // foretell, so ask again 1 ms later.
  if (!pendingKeys_.empty() || clicking_) return now + 1;
  // Tested before the end of the list, so that a wait in last place is still reported and the run
  // can end when it is over.
  if (resumeAt_ > now) return resumeAt_;
  if (next_ >= commands_.size()) return std::numeric_limits<uint64_t>::max();
  return now;
}

}  // namespace host
