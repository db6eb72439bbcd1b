/*
 * Builds the default palette and owns the one Machine that the video, mouse and rendering code
 * share. DefaultDac makes its table on first use; ResetMachine starts the machine afresh, then
 * lays down the parts whose power-on value is not zero.
 */
#include "platform/machine.h"

#include <cstring>

namespace platform {
namespace {

// The adapter's default colours: the 16 EGA colours, 16 greys, then nine groups of 24 hues
// (three intensities by three saturations) and 8 black registers.
struct DefaultDacTable {
  // Zeroed because the constructor fills only registers 0 to 247 (16 + 16 + 9 * 24); the last 8
  // stay black.
  uint8_t rgb[768] = {};
  DefaultDacTable() {
    static const uint8_t ega[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Each row runs from a group's lowest component level to its highest; a higher first entry
    // gives paler hues.
    static const uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    int r = 0;
    for (int i = 0; i < 16; ++i, ++r) std::memcpy(rgb + r * 3, ega[i], 3);
    for (int i = 0; i < 16; ++i, ++r) rgb[r * 3] = rgb[r * 3 + 1] = rgb[r * 3 + 2] = greys[i];
    for (int g = 0; g < 9; ++g) {
      const uint8_t* v = levels[g];
      // Around the colour cube: blue, magenta, red, yellow, green, cyan, back to blue.
      for (int h = 0; h < 24; ++h, ++r) {
        // Step 4 never occurs, since that corner is step 0 of the next edge. In group 0, h = 5 is
        // edge 1, step 1: red 63, green 0, blue v[3] = 47, in register 37.
        int edge = h / 4, step = h % 4;
        uint8_t R = 0, G = 0, B = 0;
        switch (edge) {
          case 0:
            R = v[step];
            G = v[0];
            B = v[4];
            break;
          case 1:
            R = v[4];
            G = v[0];
            B = v[4 - step];
            break;
          case 2:
            R = v[4];
            G = v[step];
            B = v[0];
            break;
          case 3:
            R = v[4 - step];
            G = v[4];
            B = v[0];
            break;
          case 4:
            R = v[0];
            G = v[4];
            B = v[step];
            break;
          default:
            R = v[0];
            G = v[4 - step];
            B = v[4];
            break;
        }
        rgb[r * 3] = R;
        rgb[r * 3 + 1] = G;
        rgb[r * 3 + 2] = B;
      }
    }
  }
};

}  // namespace

const uint8_t* DefaultDac() {
  static DefaultDacTable table;
  return table.rgb;
}

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

void ResetMachine() {
  Machine& m = TheMachine();
  // Assigned in place, so references and memory pointers already handed out stay valid.
  m = Machine{};
  for (int i = 0; i < kTextBytes; i += 2) {
    m.textMemory[i] = 0x20;
    m.textMemory[i + 1] = 0x07;
  }
  // A new Machine has an all-zero DAC, which would show every colour as black.
  std::memcpy(m.dac, DefaultDac(), 768);
}

}  // namespace platform
