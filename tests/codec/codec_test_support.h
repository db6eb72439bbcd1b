// Helpers for the decoders' own tests: ZIP members read from real archives, and a driver that
// runs a decoder over its input and output cut into buffers of chosen sizes.
#pragma once
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "extract/codec/codec.h"

namespace extract {
inline void PrintTo(Status s, std::ostream* os) {
  *os << StatusText(s);
}
}  // namespace extract

namespace codec_test {

using Bytes = std::vector<uint8_t>;

struct ZipMember {
  std::string name;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint16_t time = 0;
  uint32_t crc = 0;
  uint64_t uncompressedSize = 0;
  Bytes data;  // as stored: compressed, and encrypted where flag bit 0 is set
};

// The members of an archive, found through its central directory; empty when it cannot be read.
std::vector<ZipMember> ReadZip(const std::string& path);
const ZipMember* FindMember(const std::vector<ZipMember>& members, const std::string& name);

uint32_t Crc32(const Bytes& data);
Bytes ReadFile(const std::string& path);
void WriteFile(const std::string& path, const Bytes& bytes);
std::string FixturesDir();
// A fresh empty folder for one test.
std::string MakeScratchDir();
// Runs a command through the shell; true when it exits with 0.
bool RunCommand(const std::string& command);
bool HaveProgram(const std::string& name);

// Bytes of a few kinds users have: natural text, an executable, and bytes that do not compress.
Bytes SampleText(size_t size, uint32_t seed);
Bytes SampleBinary(size_t size);
Bytes SampleNoise(size_t size, uint32_t seed);

// How a stream is cut into buffers.
enum class Cut : uint8_t { kWhole, kOneByte, kRandom, kSmallRandom };
struct Split {
  Cut input;
  Cut output;
  uint32_t seed;
  std::string name;
};
inline void PrintTo(const Split& split, std::ostream* os) {
  *os << split.name;
}
// Every combination worth running: whole, one byte, random up to 4K, random up to 16 bytes.
std::vector<Split> AllSplits();
// The size of the next buffer of a cut (`whole` for kWhole).
size_t NextSize(Cut cut, std::mt19937& rng, size_t whole);

struct Outcome {
  extract::Status status = extract::Status::kDone;
  Bytes output;
  std::string fault;  // a broken promise of the shape (read or written past a buffer, ...)
};

// Drives Run() until it ends: input given in chunks only when asked for (final_in set with the
// last one), output taken in buffers of the split's sizes. Each buffer is a heap block of
// exactly its size, so a sanitizer build catches any access past it.
using RunFunction = std::function<extract::Status(extract::StreamBuffers&)>;
Outcome Drive(const RunFunction& run, const Bytes& input, const Split& split);

template <typename Decoder>
Outcome Drive(Decoder& decoder, const Bytes& input, const Split& split) {
  return Drive([&](extract::StreamBuffers& s) { return decoder.Run(s); }, input, split);
}

}  // namespace codec_test
