// Helpers for the extractor's tests: scratch folders, archives built by hand, and zunzip run
// as the user runs it (standard output a pipe, answers from standard input).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace extract_test {

using Bytes = std::vector<uint8_t>;

// A fresh empty folder for one test.
std::string MakeScratchDir();
void WriteFile(const std::string& path, const Bytes& bytes);
void WriteFile(const std::string& path, const std::string& text);
Bytes ReadFile(const std::string& path);
bool FileExists(const std::string& path);
Bytes Text(const std::string& s);
// Reduced data whose 256 follower sets are all empty (192 zero bytes of 6-bit counts), then
// `stageBytes`: the literal bytes and the 90h escapes of the second stage, as they are.
Bytes NoFollowers(const Bytes& stageBytes);

// A local header and its data exactly as given (no check of CRC or sizes).
struct RawMember {
  std::string name;
  uint16_t method = 0;
  uint32_t crc = 0;
  Bytes data;  // compressed data as stored
  int32_t uncompressedSize = 0;
  Bytes extra;
  uint16_t time = 0x6000;         // 12:00:00
  uint16_t date = 0x1C61;         // 1994-03-01
  uint16_t nameLength = 0xFFFF;   // 0xFFFF: the name's own length
  uint16_t extraLength = 0xFFFF;  // 0xFFFF: the extra field's own length
};
RawMember Member(const std::string& name, uint16_t method, uint32_t crc, const Bytes& data,
                 int32_t uncompressedSize);
Bytes LocalRecord(const RawMember& m);
// Local records followed by a central directory header signature (the walk stops there).
Bytes RawArchive(const std::vector<RawMember>& members);
uint32_t CrcOf(const Bytes& data);

struct ZunzipRun {
  int exitCode = -1;
  std::string output;
};
// zunzip with `args` (each passed as one word) in `dir`, standard input from `answers`.
ZunzipRun RunZunzip(const std::string& dir, const std::vector<std::string>& args,
                    const std::string& answers = "");
// The same on a pseudo-terminal: what a person at a terminal sees, escape sequences and all.
ZunzipRun RunZunzipOnTerminal(const std::string& dir, const std::vector<std::string>& args);

std::vector<std::string> Lines(const std::string& output);

}  // namespace extract_test
