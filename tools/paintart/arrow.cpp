#include "tools/paintart/arrow.h"

namespace paintart {
namespace {

constexpr uint8_t kLight = 0x13;  // grey 48
constexpr uint8_t kBody = 0x16;   // grey 38
constexpr uint8_t kDark = 0x19;   // grey 28

struct Run {
  int row, first, last;
  uint8_t colour;
};

// The arrow's shape is part of how the menu behaves (its blank left margin wipes the column a
// one-pixel move uncovers), so it is given run by run rather than drawn.
const Run kRuns[] = {
    {0, 22, 23, kLight}, {1, 22, 24, kLight}, {2, 22, 22, kLight}, {2, 23, 23, kBody},
    {2, 24, 25, kLight}, {3, 22, 22, kLight}, {3, 23, 24, kBody},  {3, 25, 26, kLight},
    {4, 9, 22, kLight},  {4, 23, 25, kBody},  {4, 26, 27, kLight}, {5, 9, 9, kDark},
    {5, 10, 26, kBody},  {5, 27, 28, kLight}, {6, 9, 9, kDark},    {6, 10, 27, kBody},
    {6, 28, 29, kLight}, {7, 9, 9, kDark},    {7, 10, 28, kBody},  {7, 29, 30, kLight},
    {8, 9, 9, kDark},    {8, 10, 27, kBody},  {8, 28, 29, kDark},  {9, 9, 9, kDark},
    {9, 10, 26, kBody},  {9, 27, 28, kDark},  {10, 9, 22, kDark},  {10, 23, 25, kBody},
    {10, 26, 27, kDark}, {11, 22, 22, kDark}, {11, 23, 24, kBody}, {11, 25, 26, kDark},
    {12, 22, 22, kDark}, {12, 23, 23, kBody}, {12, 24, 25, kDark}, {13, 22, 24, kDark},
    {14, 22, 23, kDark}, {15, 22, 22, kDark},
};

}  // namespace

Canvas PaintArrow() {
  Canvas arrow(kArrowWidth, kArrowHeight);
  for (const Run& run : kRuns) {
    for (int x = run.first; x <= run.last; ++x) arrow.Set(x, run.row, run.colour);
  }
  return arrow;
}

}  // namespace paintart
