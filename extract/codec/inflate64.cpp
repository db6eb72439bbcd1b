#include "extract/codec/inflate64.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "extract/codec/fast_refill.h"

namespace extract {
namespace {

// Length codes 257 to 285: the base length and its extra bits. Code 285 is where Deflate64
// differs from deflate: base 3 with 16 extra bits instead of the fixed length 258.
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                      15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                      67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
// Distance codes 0 to 31; 30 and 31 are Deflate64's, reaching 64K back.
constexpr uint32_t kDistanceBase[32] = {1,    2,    3,    4,     5,     7,     9,     13,
                                        17,   25,   33,   49,    65,    97,    129,   193,
                                        257,  385,  513,  769,   1025,  1537,  2049,  3073,
                                        4097, 6145, 8193, 12289, 16385, 24577, 32769, 49153};
constexpr uint8_t kDistanceExtra[32] = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                        7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
// The order in which a dynamic block sends the lengths of the code-length code.
constexpr uint8_t kCodeLengthOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                          11, 4,  12, 3, 13, 2, 14, 1, 15};

constexpr size_t kMaxShortMatch = 258;  // the longest match but those of code 285

// Canonical codes from lengths, as deflate defines them (shorter codes first, then by
// symbol), in stream order. False when the lengths ask for more codes than fit.
bool CanonicalCodes(const uint8_t* lengths, size_t count, uint16_t* codes) {
  uint16_t perLength[16] = {};
  for (size_t i = 0; i < count; ++i) ++perLength[lengths[i]];
  perLength[0] = 0;
  int left = 1;
  for (int len = 1; len <= 15; ++len) {
    left = (left << 1) - perLength[len];
    if (left < 0) return false;
  }
  uint16_t next[16] = {};
  uint32_t code = 0;
  for (int len = 1; len <= 15; ++len) {
    code = (code + perLength[len - 1]) << 1;
    next[len] = static_cast<uint16_t>(code);
  }
  for (size_t i = 0; i < count; ++i)
    if (lengths[i]) codes[i] = ReverseBits(next[lengths[i]]++, lengths[i]);
  return true;
}

bool BuildTable(const uint8_t* lengths, size_t count, int rootBits, PrefixEntry* table,
                size_t capacity) {
  uint16_t codes[288] = {};
  if (!CanonicalCodes(lengths, count, codes)) return false;
  return BuildPrefixTable(codes, lengths, count, rootBits, table, capacity) != 0;
}

}  // namespace

Inflater64::Inflater64(uint64_t size) : size_(size) {}

Status Inflater64::Fail(Status why) {
  step_ = Step::kFailed;
  failure_ = why;
  return why;
}

bool Inflater64::BuildTables(const uint8_t* lengths, unsigned literalCount,
                             unsigned distanceCount) {
  return BuildTable(lengths, literalCount, kLiteralRoot, literals_, std::size(literals_)) &&
         BuildTable(lengths + literalCount, distanceCount, kDistanceRoot, distances_,
                    std::size(distances_));
}

Status Inflater64::Run(StreamBuffers& s) {
  for (;;) {
    window_.HandOut(s);
    // After a fault the bytes decoded before it are still handed out, so that what comes out
    // is the same however the output is split; then the fault is told.
    if (step_ == Step::kFailed) return window_.Pending() ? Status::kNeedOutput : failure_;
    if (step_ == Step::kEnd) return window_.Pending() ? Status::kNeedOutput : Status::kDone;
    if (!window_.MakeRoom(kMaxShortMatch)) return Status::kNeedOutput;
    // Decode() stops when the window's room runs short (to go round again), at the end, at a
    // fault, or for input.
    if (Decode(s) == Status::kNeedInput) {
      if (!s.final_in) {
        window_.HandOut(s);
        return Status::kNeedInput;
      }
      Fail(Status::kDataEnded);
    }
  }
}

// The careful path, one step at a time, each taking input only when it needs it. Returns
// kNeedOutput when the window's room is short, kDone after the final block.
Status Inflater64::Decode(StreamBuffers& s) {
  uint16_t sym = 0;
  for (;;) {
    switch (step_) {
      case Step::kHeader:
        if (!in_.Need(s, 3)) return Status::kNeedInput;
        finalBlock_ = in_.Take(1) != 0;
        switch (in_.Take(2)) {
          case 0:
            in_.Drop(in_.count & 7);  // a stored block starts at a byte boundary
            step_ = Step::kStoredLengths;
            break;
          case 1: {
            // The fixed codes: literals and lengths of 7 to 9 bits, distances of 5.
            uint8_t fixed[288 + 32];
            std::memset(fixed, 8, 144);
            std::memset(fixed + 144, 9, 112);
            std::memset(fixed + 256, 7, 24);
            std::memset(fixed + 280, 8, 8);
            std::memset(fixed + 288, 5, 32);
            if (!BuildTables(fixed, 288, 32)) return Fail(Status::kInvalidCode);
            step_ = Step::kSymbol;
            break;
          }
          case 2:
            step_ = Step::kTableCounts;
            break;
          default:
            return Fail(Status::kInvalidCode);
        }
        break;
      case Step::kStoredLengths: {
        if (!in_.Need(s, 32)) return Status::kNeedInput;
        uint32_t len = in_.Take(16);
        uint32_t inverse = in_.Take(16);
        if ((len ^ 0xFFFF) != inverse) return Fail(Status::kInvalidCode);
        stored_ = len;
        step_ = Step::kStored;
        break;
      }
      case Step::kStored: {
        if (stored_ == 0) {
          step_ = finalBlock_ ? Step::kEnd : Step::kHeader;
          if (finalBlock_) return Status::kDone;
          break;
        }
        if (produced_ == size_) return Fail(Status::kSizeExceeded);
        if (window_.Room() == 0) return Status::kNeedOutput;
        if (s.avail_in == 0) return Status::kNeedInput;
        uint64_t n = stored_;
        if (n > s.avail_in) n = s.avail_in;
        if (n > window_.Room()) n = window_.Room();
        if (n > size_ - produced_) n = size_ - produced_;
        std::memcpy(window_.At(window_.pos()), s.next_in, n);
        window_.set_pos(window_.pos() + n);
        s.next_in += n;
        s.avail_in -= n;
        s.total_in += n;
        stored_ -= static_cast<uint32_t>(n);
        produced_ += n;
        break;
      }
      case Step::kTableCounts:
        if (!in_.Need(s, 14)) return Status::kNeedInput;
        literalCount_ = static_cast<uint16_t>(in_.Take(5) + 257);
        distanceCount_ = static_cast<uint16_t>(in_.Take(5) + 1);
        codeLengthCount_ = static_cast<uint16_t>(in_.Take(4) + 4);
        if (literalCount_ > 286) return Fail(Status::kInvalidCode);
        std::memset(lengths_, 0, sizeof lengths_);
        filled_ = 0;
        step_ = Step::kCodeLengthCodes;
        break;
      case Step::kCodeLengthCodes:
        while (filled_ < codeLengthCount_) {
          if (!in_.Need(s, 3)) return Status::kNeedInput;
          lengths_[kCodeLengthOrder[filled_++]] = static_cast<uint8_t>(in_.Take(3));
        }
        if (!BuildTable(lengths_, 19, kCodeLengthRoot, codeLengthTable_,
                        std::size(codeLengthTable_)))
          return Fail(Status::kInvalidCode);
        std::memset(lengths_, 0, sizeof lengths_);
        filled_ = 0;
        step_ = Step::kCodeLengths;
        break;
      case Step::kCodeLengths:
        while (filled_ < literalCount_ + distanceCount_) {
          DecodeStep d = DecodeSymbol(codeLengthTable_, kCodeLengthRoot, in_, s, &sym);
          if (d == DecodeStep::kNeedInput) return Status::kNeedInput;
          if (d == DecodeStep::kInvalid) return Fail(Status::kInvalidCode);
          if (sym < 16) {
            lengths_[filled_++] = static_cast<uint8_t>(sym);
            continue;
          }
          if (sym == 16 && filled_ == 0) return Fail(Status::kInvalidCode);  // nothing to repeat
          symbol_ = sym;
          step_ = Step::kCodeLengthRepeat;
          break;
        }
        if (step_ == Step::kCodeLengthRepeat) break;
        // The two codes' lengths are one sequence, but each code is built on its own part.
        {
          uint8_t literal[288] = {};
          uint8_t distance[32] = {};
          std::memcpy(literal, lengths_, literalCount_);
          std::memcpy(distance, lengths_ + literalCount_, distanceCount_);
          if (!BuildTable(literal, 288, kLiteralRoot, literals_, std::size(literals_)) ||
              !BuildTable(distance, 32, kDistanceRoot, distances_, std::size(distances_)))
            return Fail(Status::kInvalidCode);
        }
        step_ = Step::kSymbol;
        break;
      case Step::kCodeLengthRepeat: {
        // 16: the previous length 3-6 times (2 bits); 17: zeros 3-10 times (3 bits);
        // 18: zeros 11-138 times (7 bits).
        unsigned extra = symbol_ == 16 ? 2 : symbol_ == 17 ? 3 : 7;
        unsigned base = symbol_ == 18 ? 11 : 3;
        if (!in_.Need(s, extra)) return Status::kNeedInput;
        unsigned times = base + in_.Take(extra);
        if (filled_ + times > literalCount_ + distanceCount_) return Fail(Status::kInvalidCode);
        uint8_t value = symbol_ == 16 ? lengths_[filled_ - 1] : 0;
        std::memset(lengths_ + filled_, value, times);
        filled_ = static_cast<uint16_t>(filled_ + times);
        step_ = Step::kCodeLengths;
        break;
      }
      case Step::kSymbol: {
        if (window_.Room() < kMaxShortMatch) return Status::kNeedOutput;
        if (s.avail_in >= 16 && window_.Room() >= 2 * kMaxShortMatch &&
            size_ - produced_ >= kMaxShortMatch) {
          if (!DecodeFast(s)) return Fail(failure_);
          if (step_ != Step::kSymbol) break;
          if (window_.Room() < kMaxShortMatch) return Status::kNeedOutput;
        }
        DecodeStep d = DecodeSymbol(literals_, kLiteralRoot, in_, s, &sym);
        if (d == DecodeStep::kNeedInput) return Status::kNeedInput;
        if (d == DecodeStep::kInvalid || sym > 285) return Fail(Status::kInvalidCode);
        if (sym < 256) {
          if (produced_ == size_) return Fail(Status::kSizeExceeded);
          window_.Put(static_cast<uint8_t>(sym));
          ++produced_;
        } else if (sym == 256) {
          step_ = finalBlock_ ? Step::kEnd : Step::kHeader;
          if (finalBlock_) return Status::kDone;
        } else {
          symbol_ = static_cast<uint16_t>(sym - 257);
          step_ = Step::kLengthExtra;
        }
        break;
      }
      case Step::kLengthExtra:
        if (!in_.Need(s, kLengthExtra[symbol_])) return Status::kNeedInput;
        length_ = kLengthBase[symbol_] + in_.Take(kLengthExtra[symbol_]);
        step_ = Step::kDistance;
        break;
      case Step::kDistance: {
        DecodeStep d = DecodeSymbol(distances_, kDistanceRoot, in_, s, &sym);
        if (d == DecodeStep::kNeedInput) return Status::kNeedInput;
        if (d == DecodeStep::kInvalid) return Fail(Status::kInvalidCode);
        symbol_ = sym;
        step_ = Step::kDistanceExtra;
        break;
      }
      case Step::kDistanceExtra:
        if (!in_.Need(s, kDistanceExtra[symbol_])) return Status::kNeedInput;
        distance_ = kDistanceBase[symbol_] + in_.Take(kDistanceExtra[symbol_]);
        if (distance_ > produced_) return Fail(Status::kInvalidCode);  // before the first byte
        step_ = Step::kCopy;
        break;
      case Step::kCopy: {
        if (length_ == 0) {
          step_ = Step::kSymbol;
          break;
        }
        if (produced_ == size_) return Fail(Status::kSizeExceeded);
        if (window_.Room() == 0) return Status::kNeedOutput;
        uint64_t n = length_;
        if (n > window_.Room()) n = window_.Room();
        if (n > size_ - produced_) n = size_ - produced_;
        for (uint64_t i = 0; i < n; ++i) window_.PutCopy(distance_);
        length_ -= static_cast<uint32_t>(n);
        produced_ += n;
        break;
      }
      case Step::kEnd:
        return Status::kDone;
      case Step::kFailed:
        return failure_;
    }
  }
}

// The fast path of a block's codes, taken while 16 input bytes and room for a 258-byte match
// remain: one refill to 56 bits covers a literal/length code and its extra bits (15 + 16), a
// second before the distance covers it and its extra bits (15 + 14). A long match of code 285
// that does not fit is left to the careful path. Stops at a code boundary, hands back the whole
// bytes it did not use; false (with failure_ set) on a fault.
bool Inflater64::DecodeFast(StreamBuffers& s) {
  const uint8_t* in = s.next_in;
  const uint8_t* const inLast = s.next_in + s.avail_in - 16;
  uint64_t bits = in_.bits;
  unsigned count = in_.count;
  uint8_t* const outStart = window_.At(window_.pos());
  uint8_t* out = outStart;
  uint64_t room = window_.Room();
  if (size_ - produced_ < room) room = size_ - produced_;
  uint8_t* const outEnd = outStart + room;
  uint8_t* const outLast = outEnd - kMaxShortMatch;
  const uint64_t before = produced_;
  bool ok = true;

  auto refill = [&] { RefillEight(bits, count, in); };

  while (in <= inLast && out <= outLast) {
    refill();
    PrefixEntry e = LookUp(literals_, kLiteralRoot, bits);
    if (e.kind != PrefixKind::kSymbol || e.value > 285) {
      failure_ = Status::kInvalidCode;
      ok = false;
      break;
    }
    bits >>= e.bits;
    count -= e.bits;
    if (e.value < 256) {
      *out++ = static_cast<uint8_t>(e.value);
      continue;
    }
    if (e.value == 256) {
      step_ = finalBlock_ ? Step::kEnd : Step::kHeader;
      break;
    }
    unsigned code = e.value - 257u;
    unsigned extra = kLengthExtra[code];
    uint32_t length = kLengthBase[code] + static_cast<uint32_t>(bits & ((1u << extra) - 1));
    bits >>= extra;
    count -= extra;
    if (count < 29) refill();
    e = LookUp(distances_, kDistanceRoot, bits);
    if (e.kind != PrefixKind::kSymbol) {
      failure_ = Status::kInvalidCode;
      ok = false;
      break;
    }
    bits >>= e.bits;
    count -= e.bits;
    extra = kDistanceExtra[e.value];
    uint32_t distance = kDistanceBase[e.value] + static_cast<uint32_t>(bits & ((1u << extra) - 1));
    bits >>= extra;
    count -= extra;
    if (distance > before + static_cast<uint64_t>(out - outStart)) {
      failure_ = Status::kInvalidCode;
      ok = false;
      break;
    }
    if (length > static_cast<size_t>(outEnd - out)) {
      // A long match of code 285: the careful path copies it as room comes.
      length_ = length;
      distance_ = distance;
      step_ = Step::kCopy;
      break;
    }
    CopyMatch(out, distance, length);
    out += length;
  }

  s.avail_in -= static_cast<size_t>(in - s.next_in);
  s.total_in += static_cast<uint64_t>(in - s.next_in);
  s.next_in = in;
  in_.bits = bits;
  in_.count = count;
  in_.GiveBackBytes(s);
  window_.set_pos(window_.pos() + static_cast<size_t>(out - outStart));
  produced_ += static_cast<uint64_t>(out - outStart);
  return ok;
}

// The decoder goes on the heap: its 64K window is more than a stack frame should hold.
Status Inflate64(ByteSource& source, ByteSink& sink, uint64_t size) {
  auto decoder = std::make_unique<Inflater64>(size);
  return DecodeAll(*decoder, source, sink);
}

}  // namespace extract
