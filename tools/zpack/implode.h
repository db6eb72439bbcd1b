// The Implode method (ZIP method 6): matches found in a sliding dictionary of 4K or 8K, then
// literals, match lengths and the high bits of distances coded with trees sent ahead of the
// data. The member's general purpose flags say which form: bit 1 the 8K dictionary, bit 2 the
// literal tree (three trees, matches at least 3 long; without it literals go as plain bytes
// and matches may be 2 long).
#pragma once
#include <cstdint>
#include <vector>

namespace zpack {

constexpr uint16_t kImplodeLargeDictionary = 0x02;
constexpr uint16_t kImplodeLiteralTree = 0x04;

std::vector<uint8_t> Implode(const std::vector<uint8_t>& data, uint16_t flags);
// The flags (of the four forms) that give `data` its smallest imploded size.
uint16_t SmallestImplodeFlags(const std::vector<uint8_t>& data);

}  // namespace zpack
