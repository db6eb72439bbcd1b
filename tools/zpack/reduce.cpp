/*
 * Compresses a byte vector in two stages. EscapeRepeats finds earlier copies through hash chains
 * and replaces them with escape sequences. Reduce then counts which byte follows which in that
 * output, picks for each preceding byte the follower set that costs the fewest bits, and writes
 * all 256 sets ahead of the coded bytes. Counting and coding walk the same escaped stream from the
 * same starting byte, so the sets fit what is coded.
 */
#include "tools/zpack/reduce.h"

#include <algorithm>
#include <array>

#include "tools/zpack/bit_writer.h"

namespace zpack {
namespace {

constexpr uint8_t kEscape = 0x90;
constexpr int kMaxFollowers = 32;
constexpr int kHashBits = 15;
constexpr int kMaxChain = 96;
// Length 3 at a short distance would give the escape a second byte of 0, which means a
// literal 90h: four is the shortest repeat worth sending anyway.
constexpr int kMinMatch = 4;

// The second escape byte is shared: the low 8 - factor bits hold the length, the high bits the
// distance. Factor 1 gives a mask of 127 and distances up to 512, factor 4 a mask of 15 and
// distances up to 4096.
int LengthMask(int factor) {
  return 0xFF >> factor;
}
int MaxDistance(int factor) {
  return 256 << factor;
}

uint32_t Hash(const uint8_t* p) {
  uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

int IndexWidth(int n) {
  if (n <= 2) return 1;
  if (n <= 4) return 2;
  if (n <= 8) return 3;
  if (n <= 16) return 4;
  return 5;
}

}  // namespace

std::vector<uint8_t> EscapeRepeats(const std::vector<uint8_t>& data, int factor) {
  const int mask = LengthMask(factor);
  const int shift = 8 - factor;
  const int maxLength = mask + 255 + 3;
  const int maxDistance = MaxDistance(factor);
  const size_t n = data.size();
  std::vector<int> head(1 << kHashBits, -1);
  std::vector<int> chain(n, -1);
  std::vector<uint8_t> out;
  out.reserve(n + n / 8);
  auto insert = [&](size_t i) {
    if (i + 2 >= n) return;
    uint32_t h = Hash(&data[i]);
    chain[i] = head[h];
    head[h] = static_cast<int>(i);
  };
  size_t i = 0;
  while (i < n) {
    int bestLength = 0;
    int bestDistance = 0;
    if (i + kMinMatch <= n) {
      int limit = static_cast<int>(std::min<size_t>(maxLength, n - i));
      int candidate = head[Hash(&data[i])];
      for (int tries = 0; candidate >= 0 && tries < kMaxChain; ++tries) {
        int distance = static_cast<int>(i) - candidate;
        // Chains run from the newest position to the oldest, so distances only grow and the first
        // one out of range ends the search.
        if (distance > maxDistance) break;
        int length = 0;
        while (length < limit && data[candidate + length] == data[i + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestDistance = distance;
          if (length == limit) break;
        }
        candidate = chain[candidate];
      }
    }
    if (bestLength >= kMinMatch) {
      int len = bestLength - 3;
      int d = bestDistance - 1;
      out.push_back(kEscape);
      out.push_back(static_cast<uint8_t>(((d >> 8) << shift) | std::min(len, mask)));
      // A length field equal to the mask announces one more byte, even when that byte is 0. At
      // factor 4 a match of 20 gives len 17: the field holds 15 and this byte 2.
      if (len >= mask) out.push_back(static_cast<uint8_t>(len - mask));
      out.push_back(static_cast<uint8_t>(d & 0xFF));
      for (int k = 0; k < bestLength; ++k) insert(i + k);
      i += bestLength;
    } else {
      out.push_back(data[i]);
      if (data[i] == kEscape) out.push_back(0);
      insert(i);
      ++i;
    }
  }
  return out;
}

std::vector<uint8_t> Reduce(const std::vector<uint8_t>& data, int factor) {
  std::vector<uint8_t> bytes = EscapeRepeats(data, factor);
  // How often each byte follows each other, the first one following a 0.
  std::vector<std::array<uint32_t, 256>> counts(256);
  for (auto& row : counts) row.fill(0);
  int last = 0;
  for (uint8_t b : bytes) {
    ++counts[last][b];
    last = b;
  }
  std::vector<std::vector<uint8_t>> sets(256);
  std::array<std::array<int, 256>, 256> indexOf;
  for (int j = 0; j < 256; ++j) {
    std::vector<int> order;
    uint64_t total = 0;
    for (int b = 0; b < 256; ++b) {
      if (counts[j][b] > 0) order.push_back(b);
      total += counts[j][b];
    }
    // Frequent followers come first, so each candidate set is a prefix of this order; ties stay in
    // byte order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return counts[j][a] > counts[j][b]; });
    // The set size with the fewest bits, the set's own bits included.
    uint64_t bestCost = 8 * total;
    int best = 0;
    uint64_t inSet = 0;
    for (int size = 1; size <= std::min<int>(kMaxFollowers, static_cast<int>(order.size()));
         ++size) {
      inSet += counts[j][order[size - 1]];
      // A set member costs 8 bits up front, a hit one flag bit plus its index, a miss 9 bits. One
      // follower seen 10 times costs 8 + 10 * 2 = 28 bits against 80 without a set.
      uint64_t cost = 8ull * size + inSet * (1 + IndexWidth(size)) + (total - inSet) * 9;
      if (cost < bestCost) {
        bestCost = cost;
        best = size;
      }
    }
    indexOf[j].fill(-1);
    for (int k = 0; k < best; ++k) {
      sets[j].push_back(static_cast<uint8_t>(order[k]));
      indexOf[j][order[k]] = k;
    }
  }
  BitWriter out;
  for (int j = 255; j >= 0; --j) {
    out.Put(static_cast<uint32_t>(sets[j].size()), 6);
    for (uint8_t b : sets[j]) out.Put(b, 8);
  }
  last = 0;
  for (uint8_t b : bytes) {
    const std::vector<uint8_t>& set = sets[last];
    if (set.empty()) {
      out.Put(b, 8);
    } else if (indexOf[last][b] >= 0) {
      out.Put(0, 1);
      out.Put(static_cast<uint32_t>(indexOf[last][b]), IndexWidth(static_cast<int>(set.size())));
    } else {
      out.Put(1, 1);
      out.Put(b, 8);
    }
    last = b;
  }
  return out.Finish();
}

}  // namespace zpack
