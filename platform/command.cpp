// The command interpreter at C:\COMMAND.COM, built in. It knows the two command lines the
// magazine gives it (TYPE and COPY), takes file names literally and never starts anything
// on the host. Its output goes to DOS's standard output with ANSI.SYS loaded: ANSI escape
// sequences are obeyed on the text screen by the resident driver, whose colours and saved
// cursor position carry over from one command to the next.
#include "platform/command.h"

#include <string>
#include <vector>

#include "platform/ansi.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/dos.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "platform/video.h"

namespace platform {
namespace {

struct ExecState {
  int lastChildError = 0;
  bool commandInterpreter = true;
};

ExecState& State() {
  static ExecState state;
  return state;
}

struct ChildOutput {
  bool text = false;
};

void Begin(ChildOutput& out) {
  Machine& m = TheMachine();
  out.text = m.videoMode != kModeGraphics;
  if (out.text) {
    m.ansiSys.cells = m.textMemory;
    m.ansiSys.column = m.cursorColumn;
    m.ansiSys.row = m.cursorRow;
  }
}

void Put(ChildOutput& out, std::string_view bytes) {
  if (out.text) {
    AnsiScreen& ansi = TheMachine().ansiSys;
    AnsiFeed(ansi, bytes);
    BiosSetCursor(ansi.column, ansi.row);
  } else {
    for (char c : bytes) BiosTeletype(static_cast<uint8_t>(c), 7);
  }
}

// A message of failure: on the screen as DOS printed it, and on standard error, which outlives
// the window.
void Fail(ChildOutput& out, const std::string& message) {
  Put(out, message + "\r\n");
  ReportOnStandardError("COMMAND.COM: " + message);
}

std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> words;
  std::string w;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w.push_back(c);
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

// TYPE: the file up to its first Ctrl-Z, so a SAUCE record after it does not show.
void TypeFile(ChildOutput& out, const std::string& name) {
  DosFile f;
  SetFileMode(0x40);
  int rc = OpenFile(f, name, 1);
  if (rc != 0) {
    Fail(out, "File not found - " + AsciiUpperCase(name));
    return;
  }
  char buffer[4096];
  uint32_t got = 0;
  bool stop = false;
  while (!stop && ReadBlock(f, buffer, sizeof buffer, &got) == 0 && got > 0) {
    std::string_view chunk(buffer, got);
    size_t eof = chunk.find('\x1a');
    if (eof != std::string_view::npos) {
      chunk = chunk.substr(0, eof);
      stop = true;
    }
    Put(out, chunk);
    CheckBreak();
  }
  CloseFile(f);
}

// COPY of one file to another name; the copy keeps the source's date and time.
void CopyFile(ChildOutput& out, const std::string& from, const std::string& to) {
  DosFile src, dst;
  if (OpenFile(src, from, 1) != 0) {
    Fail(out, "File not found - " + AsciiUpperCase(from));
    Put(out, "        0 file(s) copied\r\n");
    return;
  }
  if (CreateFile(dst, to, 1) != 0) {
    CloseFile(src);
    Fail(out, "File creation error - " + AsciiUpperCase(to));
    Put(out, "        0 file(s) copied\r\n");
    return;
  }
  char buffer[8192];
  uint32_t got = 0;
  bool ok = true;
  while (ReadBlock(src, buffer, sizeof buffer, &got) == 0 && got > 0)
    if (WriteBlock(dst, buffer, got) != 0) {
      ok = false;
      break;
    }
  uint32_t time = 0;
  if (GetFileTime(src, &time) == 0) SetFileTime(dst, time);
  CloseFile(src);
  CloseFile(dst);
  if (!ok) {
    DeleteFile(to);
    Fail(out, "Insufficient disk space");
    Put(out, "        0 file(s) copied\r\n");
    return;
  }
  Put(out, "        1 file(s) copied\r\n");
  // Where the copy landed, for a reader who has to find it outside the magazine.
  ReportOnStandardError("copied " + from + " to " + FullHostPath(to));
}

}  // namespace

int RunCommandInterpreter(const std::string& tail) {
  ChildOutput out;
  Begin(out);
  std::vector<std::string> words = Words(tail);
  // Only "/c COMMAND ..." is understood: the magazine never starts an interactive shell.
  if (words.size() < 2 || AsciiUpperCase(words[0]) != "/C") return 0;
  std::string verb = AsciiUpperCase(words[1]);
  uint8_t savedMode = FileMode();
  if (verb == "TYPE" && words.size() == 3) {
    TypeFile(out, words[2]);
  } else if (verb == "COPY" && words.size() == 4) {
    CopyFile(out, words[2], words[3]);
  } else if (verb == "TYPE" || verb == "COPY") {
    Fail(out, "Required parameter missing");
  } else {
    Fail(out, "Bad command or file name");
  }
  SetFileMode(savedMode);
  return 0;
}

bool CommandInterpreterPresent() {
  return State().commandInterpreter;
}

void SetCommandInterpreterPresent(bool present) {
  State().commandInterpreter = present;
}

int RunChild(const std::string& path, const std::string& tail) {
  ExecState& s = State();
  std::string expanded = ExpandPath(path);
  if (expanded != "C:\\COMMAND.COM" || !CommandInterpreterPresent()) {
    s.lastChildError = kErrFileNotFound;
  } else if (FreeMemoryBytes() < 4096) {
    s.lastChildError = kErrNotEnoughMemory;
  } else {
    RunCommandInterpreter(tail);
    s.lastChildError = 0;
  }
  return s.lastChildError;
}

int LastChildError() {
  return State().lastChildError;
}

}  // namespace platform
