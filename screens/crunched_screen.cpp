#include "screens/crunched_screen.h"

#include <cstddef>

namespace screens {
namespace {

constexpr size_t kRowBytes = 160;
// Every caller hands us the first cell of the text screen, so anything past its 4,000 bytes
// would land in memory that is not ours: such cells are dropped.
constexpr size_t kScreenBytes = 4000;

}  // namespace

void ExpandScreen(const uint8_t* source, uint8_t* destination, uint16_t length) {
  uint8_t attribute = 0x00;
  size_t lineStart = 0;
  size_t output = 0;
  size_t left = length;
  auto store = [&](uint8_t ch) {
    if (output < kScreenBytes) {
      destination[output] = ch;
      destination[output + 1] = attribute;
    }
    output += 2;
  };
  while (left > 0) {
    uint8_t code = *source++;
    --left;
    if (code >= 0x20) {
      store(code);
    } else if (code <= 0x0F) {
      attribute = static_cast<uint8_t>((attribute & 0xF0) | code);
    } else if (code <= 0x17) {
      attribute = static_cast<uint8_t>((attribute & 0x8F) | ((code - 0x10) << 4));
    } else if (code == 0x18) {
      lineStart += kRowBytes;
      output = lineStart;
    } else if (code == 0x19) {
      // A stream cut short inside a run's operands ends there: half a run is not drawn.
      if (left < 1) return;
      int count = *source++ + 1;
      --left;
      while (count-- > 0) store(' ');
    } else if (code == 0x1A) {
      if (left < 2) return;
      int count = *source++ + 1;
      uint8_t ch = *source++;
      left -= 2;
      while (count-- > 0) store(ch);
    } else if (code == 0x1B) {
      attribute ^= 0x80;
    }
    // 1Ch-1Fh: counted and skipped.
  }
}

}  // namespace screens
