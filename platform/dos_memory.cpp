// DOS memory blocks from a fixed pool of free memory.
#include <cstdlib>

#include "platform/dos.h"
#include "platform/dos_state.h"

namespace platform {
using namespace dos_detail;

// Hands out zeroed blocks from the host heap and charges each against poolBytes; the block map
// keeps each charge, so freeing gives back the same amount.
int AllocateMemory(uint32_t bytes, void** block) {
  DosState& s = State();
  // Always one paragraph more than bytes / 16: 0 costs 16, 20 costs 32, and 32 costs 48.
  uint32_t paragraphs = bytes / 16 + 1;
  uint32_t cost = paragraphs * 16;
  *block = nullptr;
  if (cost > s.poolBytes - s.usedBytes) return kErrNotEnoughMemory;
  void* p = std::calloc(1, cost);
  if (!p) return kErrNotEnoughMemory;
  s.usedBytes += cost;
  s.blocks[p] = cost;
  *block = p;
  return 0;
}

void FreeMemory(void* block) {
  if (!block) return;
  DosState& s = State();
  auto it = s.blocks.find(block);
  if (it == s.blocks.end()) return;
  s.usedBytes -= it->second;
  s.blocks.erase(it);
  std::free(block);
}

uint32_t FreeMemoryBytes() {
  return State().poolBytes - State().usedBytes;
}

void SetDosMemoryBytes(uint32_t bytes) {
  State().poolBytes = bytes;
}

}  // namespace platform
