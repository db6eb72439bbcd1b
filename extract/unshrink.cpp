#include "extract/unshrink.h"

#include <cstdint>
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

// The code table is one block of three arrays: prefixes, suffixes and child counts.
struct ShrinkTables {
  void* codeBlock = nullptr;
  void* freeBlock = nullptr;
  void* stackBlock = nullptr;
  uint16_t* prefix = nullptr;
  uint8_t* suffix = nullptr;
  uint16_t* children = nullptr;
  uint16_t* freeList = nullptr;  // indexed from 257
  int freeIndex = kFirstFree;
  uint16_t* stack = nullptr;
  int top = 0;
};

ShrinkTables t;

void AddCodeEntry(int p, int s) {
  if (t.freeIndex > kTableSize - 1) return;  // full until the data clears codes
  int k = t.freeList[t.freeIndex - kFirstFree];
  ++t.freeIndex;
  t.prefix[k] = static_cast<uint16_t>(p);
  t.suffix[k] = static_cast<uint8_t>(s);
  ++t.children[p];
}

void ClearLeafCodes() {
  t.top = 0;
  for (int code = kFirstFree; code < kTableSize; ++code) {
    if (t.children[code] == 0) t.stack[t.top++] = static_cast<uint16_t>(code);
  }
  t.freeIndex = kTableSize;
  // Popping from the top hands the cleared codes out again smallest first.
  while (t.top > 0) {
    int k = t.stack[--t.top];
    if (t.prefix[k] != kNone) --t.children[t.prefix[k]];
    t.prefix[k] = kNone;
    t.suffix[k] = 0;
    t.children[k] = 0;
    --t.freeIndex;
    t.freeList[t.freeIndex - kFirstFree] = static_cast<uint16_t>(k);
  }
}

[[noreturn]] void StackOverflow() {
  FlushOutputBuffer();  // what was decoded so far reaches the file
  platform::WriteLine();
  platform::WriteLine("Stack Overflow (" + std::to_string(t.top) + ")!");
  platform::FlushOutput();
  platform::EndProgram(0);
}

void Push(int value) {
  if (t.top > kTableSize - 1) StackOverflow();
  t.stack[t.top++] = static_cast<uint16_t>(value);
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
  if (AllocateBlock(kTableSize * 5, &t.codeBlock) != 0) return false;
  t.prefix = static_cast<uint16_t*>(t.codeBlock);
  t.children = t.prefix + kTableSize;
  t.suffix = reinterpret_cast<uint8_t*>(t.children + kTableSize);
  for (int i = 0; i < kTableSize; ++i) {
    t.prefix[i] = kNone;
    t.suffix[i] = i < 256 ? static_cast<uint8_t>(i) : 0;
    t.children[i] = 0;
  }
  if (AllocateBlock((kTableSize - kFirstFree) * 2, &t.freeBlock) != 0) return false;
  t.freeList = static_cast<uint16_t*>(t.freeBlock);
  for (int i = kFirstFree; i < kTableSize; ++i) t.freeList[i - kFirstFree] = static_cast<uint16_t>(i);
  t.freeIndex = kFirstFree;
  if (AllocateBlock(kTableSize * 2, &t.stackBlock) != 0) return false;
  t.stack = static_cast<uint16_t*>(t.stackBlock);
  t.top = 0;
  return true;
}

void ReleaseShrinkTables() {
  ReleaseBlock(&t.codeBlock);
  ReleaseBlock(&t.freeBlock);
  ReleaseBlock(&t.stackBlock);
  t.prefix = t.children = t.freeList = t.stack = nullptr;
  t.suffix = nullptr;
}

void DecodeShrunk() {
  int width = 9;
  int code = TakeBits(width);
  if (code == -1) return;
  int previous = code;
  int first = code & 0xFF;
  WriteOutputByte(first);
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
      if (code > kTableSize - 1) FatalStop("Invalid code encountered!");
      if (code >= kFirstFree && t.prefix[code] == kNone) {
        // Not yet in the table: the previous string followed by its own first byte.
        Push(first);
        code = previous;
      }
      // An entry that is not in use ends the walk as a string of its suffix alone; only
      // damaged data leads there, and it must not send the walk off the table.
      while (code >= kFirstFree && t.prefix[code] != kNone) {
        Push(t.suffix[code]);
        code = t.prefix[code];
      }
      first = t.suffix[code];
      WriteOutputByte(first);
      while (t.top > 0) WriteOutputByte(t.stack[--t.top]);
      AddCodeEntry(previous, first);
      previous = current;
    }
    code = TakeBits(width);
  }
}

}  // namespace extract
