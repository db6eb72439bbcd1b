#include "extract/unshrink.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "extract/bit_reader.h"
#include "extract/io_report.h"
#include "extract/member_output.h"
#include "platform/console.h"
#include "platform/program.h"

namespace extract {
namespace {

constexpr int kTableSize = 8192;
constexpr int kFirstFree = 257;
constexpr int kEscape = 256;
constexpr uint16_t kNone = 0xFFFF;
// Widths past 13 only come from damaged data; every code they give above 8191 is invalid,
// and the bit reader is not asked for more than 16 bits.
constexpr int kWidestCode = 16;

// The code table is one block: each code's prefix and suffix side by side (the string walk
// reads both, one cache line apart at most), then the child counts.
struct CodeEntry {
  uint16_t prefix;
  uint8_t suffix;
  uint8_t unused;
};
struct ShrinkTables {
  void* codeBlock = nullptr;
  void* freeBlock = nullptr;
  void* stackBlock = nullptr;
  CodeEntry* entries = nullptr;
  uint16_t* children = nullptr;
  uint16_t* freeList = nullptr;  // indexed from 257
  int freeIndex = kFirstFree;
  uint16_t* stack = nullptr;
  int top = 0;
  // A cache beside the table, for speed only: the strings last written, in one history, and
  // for each code where its string stands there. A code's string is cached only while it
  // cannot change, that is when every entry of its chain was in use as it was made (entries
  // with children are never cleared). Damaged data that chains through entries not in use
  // always takes the walk, whose result is the table's own.
  uint8_t* history = nullptr;
  int historyPosition = 0;
  int historyPending = 0;       // history bytes not yet handed to the output
  int32_t* cachedAt = nullptr;  // -1: not cached
  uint16_t* cachedLength = nullptr;
  uint8_t* stable = nullptr;
};

ShrinkTables t;

constexpr int kHistorySize = 1 << 18;
constexpr int kLongestString = kTableSize + 1;
constexpr int kHistorySlack = 16;  // for copies that run up to 7 bytes past a string

// Decoded bytes reach the output from the history in long runs; every stop that the output
// must see them before (the end, a reset of the history, the fatal stops) hands them on.
void PassPendingOutput() {
  if (t.history == nullptr) return;
  int count = t.historyPosition - t.historyPending;
  if (count > 0) WriteOutputBytes(t.history + t.historyPending, count);
  t.historyPending = t.historyPosition;
}

void ForgetHistory() {
  PassPendingOutput();
  t.historyPosition = 0;
  t.historyPending = 0;
  for (int i = 0; i < kTableSize; ++i) t.cachedAt[i] = -1;
}

// The code the entry went to, or -1 when the table was full.
int AddCodeEntry(int p, int s) {
  if (t.freeIndex > kTableSize - 1) return -1;  // full until the data clears codes
  int k = t.freeList[t.freeIndex - kFirstFree];
  ++t.freeIndex;
  t.stable[k] = p < 256 || (t.entries[p].prefix != kNone && t.stable[p]);
  t.cachedAt[k] = -1;
  t.entries[k].prefix = static_cast<uint16_t>(p);
  t.entries[k].suffix = static_cast<uint8_t>(s);
  ++t.children[p];
  return k;
}

void ClearLeafCodes() {
  // Every code childless now is freed, and none that only becomes childless on the way. The
  // freed codes go into the free list in ascending order, so the smallest is given out
  // first: the same as pushing them all and popping them back into the list's top.
  uint16_t* cleared = t.stack;
  int count = 0;
  for (int code = kFirstFree; code < kTableSize; ++code) {
    if (t.children[code] == 0) cleared[count++] = static_cast<uint16_t>(code);
  }
  for (int i = 0; i < count; ++i) {
    int k = cleared[i];
    CodeEntry& e = t.entries[k];
    if (e.prefix != kNone) --t.children[e.prefix];
    e.prefix = kNone;
    e.suffix = 0;
    t.stable[k] = 0;
    t.cachedAt[k] = -1;
  }
  t.freeIndex = kTableSize - count;
  for (int i = 0; i < count; ++i) t.freeList[t.freeIndex - kFirstFree + i] = cleared[i];
  t.top = 0;
}

[[noreturn]] void StackOverflow() {
  PassPendingOutput();
  FlushOutputBuffer();  // what was decoded so far reaches the file
  platform::WriteLine();
  platform::WriteLine("Stack Overflow (" + std::to_string(t.top) + ")!");
  platform::FlushOutput();
  platform::EndProgram(0);
}

void BadEscapeNotice() {
  platform::WriteLine();
  platform::WriteLine("Encountered code 256 not followed by 1 or 2!");
  platform::WriteLine();
  platform::WriteText("Press a key to continue ...");
  platform::FlushOutput();
  platform::ReadKeyNoEcho();
  platform::DeleteLine();
  platform::PlaceCursor(1, platform::CursorRow());
}

}  // namespace

bool AllocateShrinkTables() {
  if (AllocateBlock(kTableSize * (sizeof(CodeEntry) + 2), &t.codeBlock) != 0) return false;
  t.entries = static_cast<CodeEntry*>(t.codeBlock);
  t.children = reinterpret_cast<uint16_t*>(t.entries + kTableSize);
  for (int i = 0; i < kTableSize; ++i) {
    t.entries[i].prefix = kNone;
    t.entries[i].suffix = i < 256 ? static_cast<uint8_t>(i) : 0;
    t.children[i] = 0;
  }
  if (AllocateBlock((kTableSize - kFirstFree) * 2, &t.freeBlock) != 0) return false;
  t.freeList = static_cast<uint16_t*>(t.freeBlock);
  for (int i = kFirstFree; i < kTableSize; ++i)
    t.freeList[i - kFirstFree] = static_cast<uint16_t>(i);
  t.freeIndex = kFirstFree;
  if (AllocateBlock(kTableSize * 2, &t.stackBlock) != 0) return false;
  t.stack = static_cast<uint16_t*>(t.stackBlock);
  t.top = 0;
  // The cache is the host's, not DOS's: it costs the magazine's memory nothing, and it is
  // made once and kept, so no member allocates.
  static std::unique_ptr<uint8_t[]> cache(
      new uint8_t[kHistorySize + kHistorySlack + kTableSize * 7]);
  t.history = cache.get();
  t.cachedAt = reinterpret_cast<int32_t*>(t.history + kHistorySize + kHistorySlack);
  t.cachedLength = reinterpret_cast<uint16_t*>(t.cachedAt + kTableSize);
  t.stable = reinterpret_cast<uint8_t*>(t.cachedLength + kTableSize);
  for (int i = 0; i < kTableSize; ++i) t.stable[i] = i < 256;
  t.historyPosition = 0;
  t.historyPending = 0;
  ForgetHistory();
  return true;
}

void ReleaseShrinkTables() {
  ReleaseBlock(&t.codeBlock);
  ReleaseBlock(&t.freeBlock);
  ReleaseBlock(&t.stackBlock);
  t.history = t.stable = nullptr;
  t.cachedAt = nullptr;
  t.cachedLength = nullptr;
  t.children = t.freeList = t.stack = nullptr;
  t.entries = nullptr;
}

namespace {

// Writes the string of `code` (with `first`, the previous string's first byte, for a code not
// yet in the table) into the history at its position; returns its length.
int DecodeString(int code, int previous, int first) {
  uint8_t* to = t.history + t.historyPosition;
  const CodeEntry* entries = t.entries;
  bool known = code < kFirstFree || entries[code].prefix != kNone;
  int cached = known ? code : previous;
  if (t.cachedAt[cached] >= 0 && (known || cached >= kFirstFree)) {
    int length = t.cachedLength[cached];
    // Eight bytes at a time: the source ends before `to`, so every byte of the string is read
    // before it could be written; what lands past the end is overwritten later (the history
    // keeps room for that).
    const uint8_t* from = t.history + t.cachedAt[cached];
    for (int done = 0; done < length; done += 8) {
      uint64_t chunk;
      std::memcpy(&chunk, from + done, 8);
      std::memcpy(to + done, &chunk, 8);
    }
    if (!known) to[length++] = static_cast<uint8_t>(first);
    return length;
  }
  if (code < 256) {
    to[0] = static_cast<uint8_t>(code);
    return 1;
  }
  // The walk along the prefixes, gathered back to front in the stack's bytes.
  uint8_t* text = reinterpret_cast<uint8_t*>(t.stack);
  constexpr int kTextEnd = kTableSize * 2;
  int top = 0;
  if (!known) {
    // Not yet in the table: the previous string followed by its own first byte.
    text[kTextEnd - 1] = static_cast<uint8_t>(first);
    top = 1;
    code = previous;
  }
  // An entry that is not in use ends the walk as a string of its suffix alone; only damaged
  // data leads there, and it must not send the walk off the table.
  while (code >= kFirstFree) {
    int parent = entries[code].prefix;
    if (parent == kNone) break;
    if (top > kTableSize - 1) {
      t.top = top;
      StackOverflow();
    }
    text[kTextEnd - 1 - top] = entries[code].suffix;
    ++top;
    code = parent;
  }
  text[kTextEnd - 1 - top] = entries[code].suffix;
  std::memcpy(to, text + kTextEnd - 1 - top, static_cast<size_t>(top + 1));
  return top + 1;
}

}  // namespace

void DecodeShrunk() {
  int width = 9;
  int code = TakeBits(width);
  if (code == -1) return;
  int previous = code;
  int first = code & 0xFF;
  WriteOutputByte(first);
  // The first code's byte starts the history, so the entry made next can point at it.
  ForgetHistory();
  t.history[0] = static_cast<uint8_t>(first);
  int previousAt = 0;
  t.historyPosition = 1;
  t.historyPending = 1;  // already written
  code = TakeBits(width);
  while (code != -1) {
    if (code == kEscape) {
      int sub = TakeBits(width);
      if (sub == 1) {
        if (width < kWidestCode) ++width;
      } else if (sub == 2) {
        ClearLeafCodes();
      } else {
        BadEscapeNotice();
      }
    } else {
      int current = code;
      if (code > kTableSize - 1) {
        PassPendingOutput();
        FatalStop("Invalid code encountered!");
      }
      if (t.historyPosition + kLongestString > kHistorySize) {
        ForgetHistory();
        previousAt = -1;
      }
      int at = t.historyPosition;
      int length = DecodeString(code, previous, first);
      first = t.history[at];
      t.historyPosition += length;
      int made = AddCodeEntry(previous, first);
      // The new entry's string is the previous one and this one's first byte: side by side
      // in the history, unless it was forgotten in between.
      if (made >= 0 && t.stable[made] && previousAt >= 0 && at - previousAt + 1 <= kLongestString) {
        t.cachedAt[made] = previousAt;
        t.cachedLength[made] = static_cast<uint16_t>(at - previousAt + 1);
      }
      if (current >= kFirstFree && t.stable[current] && t.entries[current].prefix != kNone &&
          t.cachedAt[current] < 0) {
        t.cachedAt[current] = at;
        t.cachedLength[current] = static_cast<uint16_t>(length);
      }
      previous = current;
      previousAt = at;
    }
    code = TakeBits(width);
  }
  PassPendingOutput();
}

}  // namespace extract
