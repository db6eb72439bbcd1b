#include "tools/zpack/shrink.h"

#include <memory>

#include "tools/zpack/bit_writer.h"

namespace zpack {
namespace {

constexpr int kTableSize = 8192;
constexpr int kFirstFree = 257;
constexpr int kEscape = 256;
constexpr uint16_t kNone = 0xFFFF;
constexpr int kMaxWidth = 13;

// The encoder keeps the decoder's own table, entry for entry: an entry is made when a code
// is sent (the previous code's string plus the first byte of this one), exactly when the
// decoder makes it, so the free list and the partial clearing stay in step on both sides.
// The encoder never sends a code the decoder has not made yet.
struct Model {
  uint16_t prefix[kTableSize];
  uint8_t suffix[kTableSize];
  uint16_t children[kTableSize];
  bool usable[kTableSize];  // a string the encoder may match against
  uint16_t freeList[kTableSize];
  int freeIndex = kFirstFree;
  std::vector<uint16_t> lookup = std::vector<uint16_t>(kTableSize * 256, 0);  // code+byte -> code
  uint16_t stack[kTableSize];
};

void InitModel(Model& m) {
  for (int i = 0; i < kTableSize; ++i) {
    m.prefix[i] = kNone;
    m.suffix[i] = i < 256 ? static_cast<uint8_t>(i) : 0;
    m.children[i] = 0;
    m.usable[i] = i < 256;
    m.freeList[i] = static_cast<uint16_t>(i);
  }
  m.freeIndex = kFirstFree;
}

bool Live(const Model& m, int code) {
  return code < 256 || (m.prefix[code] != kNone && m.usable[code]);
}

void Add(Model& m, int p, int s) {
  if (m.freeIndex > kTableSize - 1) return;
  int k = m.freeList[m.freeIndex++];
  // After a clear the previous code may itself have been cleared (even be k): the decoder
  // still makes the entry, but it names no string, so the encoder never uses it.
  bool usable = Live(m, p);
  m.prefix[k] = static_cast<uint16_t>(p);
  m.suffix[k] = static_cast<uint8_t>(s);
  ++m.children[p];
  m.usable[k] = usable;
  if (usable && m.lookup[p * 256 + s] == 0) m.lookup[p * 256 + s] = static_cast<uint16_t>(k);
}

void ClearLeaves(Model& m) {
  int top = 0;
  for (int code = kFirstFree; code < kTableSize; ++code) {
    if (m.children[code] == 0) m.stack[top++] = static_cast<uint16_t>(code);
  }
  m.freeIndex = kTableSize;
  while (top > 0) {
    int k = m.stack[--top];
    if (m.prefix[k] != kNone) {
      if (m.usable[k] && m.lookup[m.prefix[k] * 256 + m.suffix[k]] == k) {
        m.lookup[m.prefix[k] * 256 + m.suffix[k]] = 0;
      }
      --m.children[m.prefix[k]];
    }
    m.prefix[k] = kNone;
    m.suffix[k] = 0;
    m.children[k] = 0;
    m.usable[k] = false;
    m.freeList[--m.freeIndex] = static_cast<uint16_t>(k);
  }
}

}  // namespace

std::vector<uint8_t> Shrink(const std::vector<uint8_t>& data) {
  BitWriter out;
  if (data.empty()) return out.Finish();
  auto model = std::make_unique<Model>();
  Model& m = *model;
  InitModel(m);
  int width = 9;
  int previous = -1;
  auto send = [&](int code, int firstByte, bool last) {
    while (code >= (1 << width) && width < kMaxWidth) {
      out.Put(kEscape, width);
      out.Put(1, width);
      ++width;
    }
    out.Put(static_cast<uint32_t>(code), width);
    if (previous >= 0) Add(m, previous, firstByte);
    previous = code;
    if (!last && m.freeIndex > kTableSize - 1) {
      out.Put(kEscape, width);
      out.Put(2, width);
      ClearLeaves(m);
    }
  };
  int w = data[0];
  int wFirst = data[0];
  for (size_t i = 1; i < data.size(); ++i) {
    int k = data[i];
    int next = m.lookup[w * 256 + k];
    if (next != 0) {
      w = next;
      continue;
    }
    send(w, wFirst, false);
    w = k;
    wFirst = k;
  }
  send(w, wFirst, true);
  return out.Finish();
}

}  // namespace zpack
