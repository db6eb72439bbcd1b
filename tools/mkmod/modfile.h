// The ProTracker file layout: a 1084-byte header, the patterns, then the sample data.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/mkmod/song.h"

namespace mkmod {

std::vector<uint8_t> WriteModule(const Song& song);

}  // namespace mkmod
