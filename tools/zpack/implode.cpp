#include "tools/zpack/implode.h"

#include <algorithm>
#include <array>

#include "tools/zpack/bit_writer.h"

namespace zpack {
namespace {

constexpr int kMaxCodeLength = 16;  // a tree byte holds a length less one in four bits
constexpr int kHashBits = 15;
constexpr int kMaxChain = 128;

struct Token {
  uint16_t length;    // 0: a literal
  uint16_t distance;  // or the literal's byte
};

uint32_t Hash3(const uint8_t* p) {
  uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Greedy matching with one step of lookahead: a match is put off by a byte when the next
// position has a longer one.
std::vector<Token> FindMatches(const std::vector<uint8_t>& data, size_t window, int minMatch) {
  const size_t n = data.size();
  const size_t maxMatch = static_cast<size_t>(minMatch) + 63 + 255;
  std::vector<int> head(1 << kHashBits, -1);
  std::vector<int> chain(n, -1);
  std::vector<int> lastPair(65536, -1);  // for matches of 2, where they are allowed
  size_t inserted = 0;
  auto insertUpTo = [&](size_t end) {
    for (; inserted < end && inserted < n; ++inserted) {
      if (inserted + 2 < n) {
        uint32_t h = Hash3(&data[inserted]);
        chain[inserted] = head[h];
        head[h] = static_cast<int>(inserted);
      }
      if (inserted + 1 < n)
        lastPair[data[inserted] | (data[inserted + 1] << 8)] = static_cast<int>(inserted);
    }
  };
  auto longest = [&](size_t i, size_t* distance) -> size_t {
    size_t best = 0;
    size_t limit = std::min(maxMatch, n - i);
    if (limit >= 3) {
      int candidate = head[Hash3(&data[i])];
      for (int tries = 0; candidate >= 0 && tries < kMaxChain; ++tries) {
        size_t d = i - static_cast<size_t>(candidate);
        if (d > window) break;
        size_t len = 0;
        while (len < limit && data[candidate + len] == data[i + len]) ++len;
        if (len > best) {
          best = len;
          *distance = d;
          if (len == limit) break;
        }
        candidate = chain[candidate];
      }
    }
    if (best < 3 && minMatch == 2 && limit >= 2) {
      int p = lastPair[data[i] | (data[i + 1] << 8)];
      if (p >= 0 && i - static_cast<size_t>(p) <= window) {
        best = 2;
        *distance = i - static_cast<size_t>(p);
      }
    }
    return best >= static_cast<size_t>(minMatch) ? best : 0;
  };

  std::vector<Token> tokens;
  size_t i = 0;
  while (i < n) {
    insertUpTo(i);
    size_t distance = 0;
    size_t length = longest(i, &distance);
    if (length > 0 && length < maxMatch && i + 1 < n) {
      insertUpTo(i + 1);
      size_t nextDistance = 0;
      if (longest(i + 1, &nextDistance) > length) length = 0;
    }
    if (length == 0) {
      tokens.push_back({0, data[i]});
      ++i;
    } else {
      tokens.push_back({static_cast<uint16_t>(length), static_cast<uint16_t>(distance)});
      i += length;
    }
  }
  return tokens;
}

// Code lengths of at most kMaxCodeLength bits for every symbol, the unused ones too (each
// symbol of a tree has a code), by package-merge: the lengths of the cheapest complete code
// within the limit.
std::vector<uint8_t> CodeLengths(const std::vector<uint32_t>& counts) {
  const size_t n = counts.size();
  struct Item {
    uint64_t weight;
    int symbol;  // -1: a package of two items of the level before
    int left;
  };
  std::vector<int> order(n);
  for (size_t s = 0; s < n; ++s) order[s] = static_cast<int>(s);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return counts[a] < counts[b]; });
  std::vector<Item> leaves;
  for (int s : order) leaves.push_back({counts[s], s, -1});

  std::vector<std::vector<Item>> levels{leaves};
  for (int level = 1; level < kMaxCodeLength; ++level) {
    const std::vector<Item>& below = levels.back();
    std::vector<Item> packages;
    for (size_t k = 0; k + 1 < below.size(); k += 2)
      packages.push_back({below[k].weight + below[k + 1].weight, -1, static_cast<int>(k)});
    std::vector<Item> merged;
    std::merge(leaves.begin(), leaves.end(), packages.begin(), packages.end(),
               std::back_inserter(merged),
               [](const Item& a, const Item& b) { return a.weight < b.weight; });
    levels.push_back(std::move(merged));
  }
  std::vector<uint8_t> lengths(n, 0);
  // Each time a symbol is in one of the chosen items, its code is a bit longer.
  std::vector<std::pair<int, int>> work;  // level, index
  for (size_t k = 0; k < 2 * n - 2; ++k) work.push_back({kMaxCodeLength - 1, static_cast<int>(k)});
  while (!work.empty()) {
    auto [level, index] = work.back();
    work.pop_back();
    const Item& item = levels[level][index];
    if (item.symbol >= 0) {
      ++lengths[item.symbol];
    } else {
      work.push_back({level - 1, item.left});
      work.push_back({level - 1, item.left + 1});
    }
  }
  return lengths;
}

// The codes the reader gives the lengths: from the longest to the shortest, counting up from
// zero, the later symbol first among equals; each returned in stream order (first bit lowest).
std::vector<uint16_t> CodesFor(const std::vector<uint8_t>& lengths) {
  const size_t n = lengths.size();
  std::vector<int> order(n);
  for (size_t s = 0; s < n; ++s) order[s] = static_cast<int>(s);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return lengths[a] < lengths[b]; });
  std::vector<uint16_t> codes(n);
  uint32_t code = 0;
  uint32_t step = 0;
  int last = 0;
  for (size_t k = n; k-- > 0;) {
    int sym = order[k];
    code += step;
    if (lengths[sym] != last) {
      last = lengths[sym];
      step = 1u << (16 - last);
    }
    uint16_t msbFirst = static_cast<uint16_t>(code >> (16 - last));
    uint16_t reversed = 0;
    for (int b = 0; b < last; ++b)
      reversed = static_cast<uint16_t>((reversed << 1) | ((msbFirst >> b) & 1));
    codes[sym] = reversed;
  }
  return codes;
}

// A tree goes as runs of equal lengths: a byte of (run - 1) << 4 | (length - 1) for each run of
// at most 16 symbols, after a byte giving the count of those bytes less one.
void PutTree(BitWriter& out, const std::vector<uint8_t>& lengths) {
  std::vector<uint8_t> runs;
  for (size_t s = 0; s < lengths.size();) {
    size_t run = 1;
    while (run < 16 && s + run < lengths.size() && lengths[s + run] == lengths[s]) ++run;
    runs.push_back(static_cast<uint8_t>(((run - 1) << 4) | (lengths[s] - 1)));
    s += run;
  }
  out.Put(static_cast<uint32_t>(runs.size() - 1), 8);
  for (uint8_t b : runs) out.Put(b, 8);
}

struct Tree {
  std::vector<uint8_t> lengths;
  std::vector<uint16_t> codes;
  explicit Tree(const std::vector<uint32_t>& counts)
      : lengths(CodeLengths(counts)), codes(CodesFor(lengths)) {}
  void Put(BitWriter& out, int symbol) const { out.Put(codes[symbol], lengths[symbol]); }
};

}  // namespace

std::vector<uint8_t> Implode(const std::vector<uint8_t>& data, uint16_t flags) {
  const bool literalTree = (flags & kImplodeLiteralTree) != 0;
  const int lowBits = (flags & kImplodeLargeDictionary) ? 7 : 6;
  const int minMatch = literalTree ? 3 : 2;
  std::vector<Token> tokens = FindMatches(data, size_t{64} << lowBits, minMatch);

  std::vector<uint32_t> literalCounts(256, 0), lengthCounts(64, 0), distanceCounts(64, 0);
  for (const Token& t : tokens) {
    if (t.length == 0) {
      ++literalCounts[t.distance];
    } else {
      ++lengthCounts[std::min(t.length - minMatch, 63)];
      ++distanceCounts[(t.distance - 1) >> lowBits];
    }
  }
  Tree literals(literalCounts), lengths(lengthCounts), distances(distanceCounts);
  BitWriter out;
  if (literalTree) PutTree(out, literals.lengths);
  PutTree(out, lengths.lengths);
  PutTree(out, distances.lengths);
  for (const Token& t : tokens) {
    if (t.length == 0) {
      out.Put(1, 1);
      if (literalTree)
        literals.Put(out, t.distance);
      else
        out.Put(t.distance, 8);
      continue;
    }
    uint32_t d = t.distance - 1u;
    int l = t.length - minMatch;
    out.Put(0, 1);
    out.Put(d, lowBits);
    distances.Put(out, static_cast<int>(d >> lowBits));
    lengths.Put(out, std::min(l, 63));
    if (l >= 63) out.Put(static_cast<uint32_t>(l - 63), 8);
  }
  return out.Finish();
}

uint16_t SmallestImplodeFlags(const std::vector<uint8_t>& data) {
  uint16_t best = 0;
  size_t bestSize = SIZE_MAX;
  for (uint16_t flags : {0, 2, 4, 6}) {
    size_t size = Implode(data, flags).size();
    if (size < bestSize) {
      bestSize = size;
      best = flags;
    }
  }
  return best;
}

}  // namespace zpack
