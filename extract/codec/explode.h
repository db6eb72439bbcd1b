// Implode (ZIP method 6): a sliding dictionary of 4K or 8K with matches and literals coded by
// Shannon-Fano trees sent at the start of the data: two trees (match lengths and the high bits
// of distances, literals sent as plain bytes, matches at least 2 long) or three (literals
// coded too, matches at least 3 long). The member's general purpose flags choose: bit 1 the
// 8K dictionary, bit 2 the three trees. The data has no end code: the member ends at its
// declared uncompressed size, which is therefore needed.
#pragma once
#include <cstdint>

#include "extract/codec/codec.h"
#include "extract/codec/out_window.h"
#include "extract/codec/prefix_table.h"

namespace extract {

class Exploder {
 public:
  static constexpr uint16_t kFlagLargeDictionary = 0x02;
  static constexpr uint16_t kFlagLiteralTree = 0x04;

  // flags: the member's general purpose flags (only bits 1 and 2 are looked at);
  // size: its uncompressed size.
  Exploder(uint16_t flags, uint64_t size);

  Status Run(StreamBuffers& s);
  Notice LastNotice() const { return Notice::kNone; }

 private:
  static constexpr int kLiteralRoot = 11;
  static constexpr int kRoot = 10;
  static constexpr size_t kMaxMatch = 3 + 63 + 255;
  static constexpr size_t kHistory = 8192;

  enum class Step : uint8_t {
    kTreeSize,
    kTreeBytes,
    kFlag,
    kLiteral,
    kDistanceLow,
    kDistanceHigh,
    kLength,
    kLengthExtra,
    kCopy,
    kEnd,
    kFailed,
  };

  Status Decode(StreamBuffers& s);
  template <bool kLiteralCoded>
  bool DecodeFast(StreamBuffers& s);
  bool BuildTree();
  Status Fail(Status why);

  BitBuffer in_;
  OutWindow<kHistory, 32768> window_;
  PrefixEntry literals_[PrefixTableBound(256, kLiteralRoot, 16)];
  PrefixEntry lengths_[PrefixTableBound(64, kRoot, 16)];
  PrefixEntry distances_[PrefixTableBound(64, kRoot, 16)];
  uint8_t treeBytes_[256] = {};
  uint64_t size_;
  uint64_t produced_ = 0;
  uint32_t distance_ = 0;
  uint32_t length_ = 0;
  uint16_t treeSize_ = 0;
  uint16_t treeFilled_ = 0;
  uint8_t tree_ = 0;  // the tree being read: 0 literals (when sent), 1 lengths, 2 distances
  uint8_t lowBits_;   // distance bits sent plainly: 6 (4K dictionary) or 7 (8K)
  uint8_t minMatch_;  // 2 or 3
  bool literalTree_;
  Step step_ = Step::kTreeSize;
  Status failure_ = Status::kDone;
};

// Pull shape: the member's compressed bytes from `source`, its bytes to `sink`.
Status Explode(ByteSource& source, ByteSink& sink, uint16_t flags, uint64_t size);

}  // namespace extract
