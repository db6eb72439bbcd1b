// The Reduce method (ZIP methods 2 to 5, factor 1 to 4): repeats become 90h escapes with a
// length and a distance, and the resulting bytes are coded with follower sets taken from
// which byte most often follows which.
#pragma once
#include <cstdint>
#include <vector>

namespace zpack {

std::vector<uint8_t> Reduce(const std::vector<uint8_t>& data, int factor);
// The first stage alone: the byte stream with its repeats escaped.
std::vector<uint8_t> EscapeRepeats(const std::vector<uint8_t>& data, int factor);

}  // namespace zpack
