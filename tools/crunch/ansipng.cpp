// Draws .ans files, one after the other on the same screen, as a VGA text screen (720x400,
// 9-dot cells) in a PNG, so that a screen can be looked at while it is being drawn.
//
//   ansipng OUT.png FILE.ans [FILE.ans...]
//
// The picture is the program's own: its renderer, with the VGA font it takes from the console
// fonts at build time; blinking cells are shown in their "on" phase, the cursor not at all.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/ansi.h"
#include "platform/host/shot.h"
#include "platform/machine.h"
#include "platform/render.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ansipng OUT.png FILE.ans [FILE.ans...]\n");
    return 2;
  }
  platform::ResetMachine();
  platform::Machine& m = platform::TheMachine();
  platform::AnsiScreen screen;
  platform::AnsiReset(screen, m.textMemory);
  for (int a = 2; a < argc; ++a) {
    std::ifstream in(argv[a], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t end = bytes.find('\x1A');
    if (end != std::string::npos) bytes.resize(end);
    platform::AnsiFeed(screen, bytes);
  }
  m.cursorVisible = false;
  platform::Frame frame;
  platform::RenderFrame(frame, 0, false);  // at 0 ms blinking cells are in their "on" phase
  if (!host::WritePng(argv[1], frame)) {
    std::fprintf(stderr, "ansipng: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
