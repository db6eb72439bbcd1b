// The Shrink method (ZIP method 1): LZW with codes growing from 9 to 13 bits, and partial
// clearing of the leaf codes whenever the table fills.
#pragma once
#include <cstdint>
#include <vector>

namespace zpack {

std::vector<uint8_t> Shrink(const std::vector<uint8_t>& data);

}  // namespace zpack
