/*
 * Checks small functions of the extractor in-process against fixed expected values: CRC steps,
 * texts for numbers and error codes, the progress figure and the width of a follower index. The
 * tests share no state and need no order. The block CRC is compared with the byte step instead, so
 * the fixed values in the first test also anchor the second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "extract/archive_reader.h"
#include "extract/codec/unreduce.h"
#include "extract/crc32.h"
#include "extract/io_report.h"
#include "test_support.h"

namespace {

using extract_test::Text;

TEST(Crc32, MatchesTheZipCheckValues) {
  EXPECT_EQ(extract_test::CrcOf(Text("")), 0x00000000u);
  EXPECT_EQ(extract_test::CrcOf(Text("123456789")), 0xCBF43926u);
  EXPECT_EQ(extract_test::CrcOf(Text("a")), 0xE8B7BE43u);
  // One step of the register: table[(crc ^ b) & FF] ^ (crc >> 8).
  EXPECT_EQ(extract::Crc32Update(0xFFFFFFFFu, 0x00), 0x2DFD1072u);
  // The index is 01 and the shifted register is 0, so this is table entry 1 unchanged. The case
  // before takes entry FF, 2D02EF8D, xored with 00FFFFFF.
  EXPECT_EQ(extract::Crc32Update(0x00000000u, 0x01), 0x77073096u);
}

TEST(Crc32, BlockMatchesTheRegisterByteByByte) {
  // Lengths around the block steps of the fast path (16 and 64 bytes), starts off every
  // alignment, registers of every kind.
  std::vector<uint8_t> data(5000);
  uint32_t seed = 12345;
  for (uint8_t& b : data) {
    // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same bytes on each run.
    // The top byte is taken because the low bits of such a generator repeat quickly.
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 24);
  }
  const size_t sizes[] = {0,  1,   15,  16,  17,  63,  64,   65,  79,
                          80, 127, 128, 129, 191, 255, 1000, 4093};
  const uint32_t registers[] = {0xFFFFFFFFu, 0, 0x12345678u, 0x80000001u};
  // The furthest read ends at 16 + 4093 = 4109, inside the 5000 bytes; larger sizes or starts must
  // keep within that.
  for (size_t size : sizes)
    for (size_t start = 0; start < 17; ++start)
      for (uint32_t r : registers) {
        uint32_t expected = r;
        for (size_t i = 0; i < size; ++i)
          expected = extract::Crc32Update(expected, data[start + i]);
        EXPECT_EQ(extract::Crc32UpdateBlock(r, std::span(data).subspan(start, size)), expected)
            << "size " << size << ", start " << start << ", register " << r;
      }
}

TEST(FormatHex32, EightUpperCaseDigitsThenH) {
  EXPECT_EQ(extract::FormatHex32(0x1234ABCDu), "1234ABCDh");
  EXPECT_EQ(extract::FormatHex32(0x0000FFFFu), "0000FFFFh");
  EXPECT_EQ(extract::FormatHex32(0), "00000000h");
  EXPECT_EQ(extract::FormatHex32(0xFFFFFFFFu), "FFFFFFFFh");
}

TEST(IoResultText, NamesTheCommonDosErrors) {
  EXPECT_EQ(extract::IoResultText(2), "File Not Found");
  EXPECT_EQ(extract::IoResultText(3), "Path Not Found");
  EXPECT_EQ(extract::IoResultText(5), "Access Denied");
  EXPECT_EQ(extract::IoResultText(101), "Disk Full");
  EXPECT_EQ(extract::IoResultText(4), "I/O Error # 4");
  EXPECT_EQ(extract::IoResultText(150), "I/O Error # 150");
}

TEST(ProgressPercent, TenthsOfAHundredByteMember) {
  // Shown when 100, 90, ... 10 bytes are left.
  const int expected[] = {0, 10, 20, 30, 40, 50, 60, 70, 80, 90};
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(extract::ArchiveReader::ProgressPercent(100 - 10 * k, 100), expected[k])
        << 100 - 10 * k << " left";
  }
  // Halves round away from zero: 1 of 200 left is 0.5% left, so 99%.
  EXPECT_EQ(extract::ArchiveReader::ProgressPercent(1, 200), 99);
  EXPECT_EQ(extract::ArchiveReader::ProgressPercent(3, 200), 98);  // 1.5% left rounds to 2
  // 100 of 105 left is 95.2%, rounded to 95 and taken from 100. Rounding the share done would
  // differ: 3 of 200 left is 98.5% done, which would give 99.
  EXPECT_EQ(extract::ArchiveReader::ProgressPercent(100, 105), 5);
}

TEST(FollowerIndexWidth, BitsForEachSetSize) {
  // Indexes run from 0 to n - 1, so 5 followers need 3 bits for index 4. A single follower still
  // takes one bit, and 63 is the most a six-bit count can hold.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 1},  {3, 2},  {4, 2},  {5, 3},  {8, 3},
                                       {9, 4}, {16, 4}, {17, 5}, {32, 5}, {33, 6}, {63, 6}};
  for (auto [n, bits] : cases) EXPECT_EQ(extract::FollowerIndexWidth(n), bits) << n;
}

}  // namespace
