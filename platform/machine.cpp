#include "platform/machine.h"

#include <cstring>

#include "platform/video.h"

namespace platform {

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

void ResetMachine() {
  Machine& m = TheMachine();
  m = Machine{};
  for (int i = 0; i < kTextBytes; i += 2) {
    m.textMemory[i] = 0x20;
    m.textMemory[i + 1] = 0x07;
  }
  std::memcpy(m.dac, DefaultDac(), 768);
}

}  // namespace platform
