#include "extract/unreduce.h"

#include <cstdint>

#include "extract/archive_state.h"
#include "extract/bit_reader.h"
#include "extract/io_report.h"
#include "extract/member_output.h"

namespace extract {
namespace {

constexpr int kWindowSize = 4096;
constexpr int kFollowersPerSet = 32;
constexpr uint8_t kRepeatEscape = 0x90;

struct FollowerSet {
  uint16_t count;
  uint8_t followers[kFollowersPerSet];
};
static_assert(sizeof(FollowerSet) == 34);

struct ReduceState {
  void* setBlock = nullptr;
  void* windowBlock = nullptr;
  FollowerSet* sets = nullptr;
  uint8_t* window = nullptr;
  int position = 0;
  // Output waits in the window from here up to the write position, and leaves for the output
  // buffer in runs (before the window wraps, and at the end): the same bytes in the same
  // order as one WriteOutputByte each, for much less work a byte.
  int pending = 0;
  int64_t emitted = 0;  // bytes of the member decoded so far, in the window or written
  int state = 0;
  int v = 0;
  int length = 0;
  int factor = 1;
};

ReduceState r;

constexpr int kLengthMask[5] = {0, 0x7F, 0x3F, 0x1F, 0x0F};
constexpr int kDistanceShift[5] = {0, 7, 6, 5, 4};

void ResetReduceWindow() {
  r.state = 0;
  for (int i = 0; i < kWindowSize; ++i) r.window[i] = 0;
  r.position = 0;
  r.pending = 0;
}

void FlushWindow() {
  if (r.position > r.pending) WriteOutputBytes(r.window + r.pending, r.position - r.pending);
  r.pending = r.position;
}

inline void EmitToWindow(uint8_t b) {
  r.window[r.position] = b;
  ++r.emitted;
  if (++r.position == kWindowSize) {
    FlushWindow();
    r.position = 0;
    r.pending = 0;
  }
}

void ExpandReducedByte(uint8_t x) {
  const int mask = kLengthMask[r.factor];
  switch (r.state) {
    case 0:
      if (x == kRepeatEscape) {
        r.state = 1;
      } else {
        EmitToWindow(x);
      }
      break;
    case 1:
      if (x == 0) {
        EmitToWindow(kRepeatEscape);
        r.state = 0;
      } else {
        r.v = x;
        r.length = x & mask;
        r.state = r.length == mask ? 2 : 3;
      }
      break;
    case 2:
      r.length += x;
      r.state = 3;
      break;
    default: {
      int distance = (r.v >> kDistanceShift[r.factor]) * 256 + x + 1;
      int source = (r.position - distance) & (kWindowSize - 1);
      // Byte by byte: source and destination may overlap, which repeats what was just written.
      for (int n = r.length + 3; n > 0; --n) {
        EmitToWindow(r.window[source]);
        source = (source + 1) & (kWindowSize - 1);
      }
      r.state = 0;
      break;
    }
  }
}

// A follower set's count can exceed the 32 bytes it has room for only in damaged data: the
// extra followers are read (so the bits stay in step) but not kept, and an index past what
// the set holds decodes as 0.
uint8_t Follower(const FollowerSet& set, int index) {
  int held = set.count < kFollowersPerSet ? set.count : kFollowersPerSet;
  return index >= 0 && index < held ? set.followers[index] : 0;
}

}  // namespace

int FollowerIndexWidth(int n) {
  if (n <= 2) return 1;
  if (n <= 4) return 2;
  if (n <= 8) return 3;
  if (n <= 16) return 4;
  if (n <= 32) return 5;
  return 6;
}

bool AllocateReduceBuffers() {
  if (AllocateBlock(256 * sizeof(FollowerSet), &r.setBlock) != 0) return false;
  r.sets = static_cast<FollowerSet*>(r.setBlock);
  if (AllocateBlock(kWindowSize, &r.windowBlock) != 0) return false;
  r.window = static_cast<uint8_t*>(r.windowBlock);
  return true;
}

void ReleaseReduceBuffers() {
  ReleaseBlock(&r.setBlock);
  ReleaseBlock(&r.windowBlock);
  r.sets = nullptr;
  r.window = nullptr;
}

void DecodeReduced() {
  const LocalHeader& h = Archive().header;
  r.factor = h.method - 1;
  for (int j = 255; j >= 0; --j) {
    int n = TakeBits(6) & 0xFF;
    r.sets[j].count = static_cast<uint16_t>(n);
    for (int i = 0; i < n; ++i) {
      uint8_t b = static_cast<uint8_t>(TakeBits(8));
      if (i < kFollowersPerSet) r.sets[j].followers[i] = b;
    }
  }
  ResetReduceWindow();
  r.emitted = BytesWritten();
  int last = 0;
  // Ends at the member's size, and also once the data is used up or the size is passed:
  // damaged data must not keep the decoder writing for ever.
  while (r.emitted < h.uncompressedSize) {
    const FollowerSet& set = r.sets[last];
    int x;
    if (set.count == 0) {
      x = TakeBits(8);
    } else {
      int b = TakeBits(1);
      if (b == -1) break;
      if (b != 0) {
        x = TakeBits(8);
      } else {
        int index = TakeBits(FollowerIndexWidth(set.count));
        x = index == -1 ? -1 : Follower(set, index);
      }
    }
    if (x == -1) break;
    ExpandReducedByte(static_cast<uint8_t>(x));
    last = x & 0xFF;
  }
  FlushWindow();
  ReleaseBlock(&r.setBlock);
  r.sets = nullptr;
}

}  // namespace extract
