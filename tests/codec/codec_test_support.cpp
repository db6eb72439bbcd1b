/*
 * Supplies codec tests with repeatable input, a small ZIP reader and a driver that runs a
 * streaming codec under awkward buffer sizes. Drive is the centre: it takes one of the Splits from
 * AllSplits, asks NextSize how large each input and output block is to be, and calls the codec
 * until it reports a final status. After each call it compares the codec's pointers and counters
 * with their earlier values, and a broken rule ends the run with a fault in the Outcome. ReadZip
 * works separately, on finished archives, and hands back member data still packed.
 */
#include "codec_test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>

#include "extract/crc32.h"
#include "tests/scratch_folder.h"

namespace codec_test {
namespace {

// Low byte first, as ZIP stores its numbers: 0x50 0x4B reads as 0x4B50. The index is not checked,
// so callers must make sure the bytes exist.
uint32_t Get16(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8);
}
uint32_t Get32(const Bytes& b, size_t at) {
  return Get16(b, at) | (Get16(b, at + 2) << 16);
}

}  // namespace

// Goes by the central directory at the end of the archive and uses local headers only to find the
// data. An empty result means either no members or an archive that could not be followed. The CRC
// is copied, not compared with the data.
std::vector<ZipMember> ReadZip(const std::string& path) {
  Bytes zip = ReadFile(path);
  std::vector<ZipMember> members;
  // The end record takes at least 22 bytes. A shorter file can't hold one, and the subtraction
  // below would wrap round.
  if (zip.size() < 22) return members;
  // This is where the record starts if no comment follows it. A comment pushes it further forward,
  // hence the search backwards.
  size_t end = zip.size() - 22;
  while (end > 0 && Get32(zip, end) != 0x06054B50) --end;
  if (Get32(zip, end) != 0x06054B50) return members;
  size_t count = Get16(zip, end + 10);
  size_t at = Get32(zip, end + 16);
  for (size_t i = 0; i < count; ++i) {
    if (at + 46 > zip.size() || Get32(zip, at) != 0x02014B50) return {};
    ZipMember m;
    m.flags = static_cast<uint16_t>(Get16(zip, at + 8));
    m.method = static_cast<uint16_t>(Get16(zip, at + 10));
    m.time = static_cast<uint16_t>(Get16(zip, at + 12));
    m.crc = Get32(zip, at + 16);
    uint32_t packed = Get32(zip, at + 20);
    m.uncompressedSize = Get32(zip, at + 24);
    size_t nameLength = Get16(zip, at + 28);
    // The name, extra field and comment follow the 46 fixed bytes, and all three must be skipped
    // to reach the next entry.
    size_t skip = nameLength + Get16(zip, at + 30) + Get16(zip, at + 32);
    size_t local = Get32(zip, at + 42);
    m.name.assign(zip.begin() + static_cast<long>(at + 46),
                  zip.begin() + static_cast<long>(at + 46 + nameLength));
    if (local + 30 > zip.size()) return {};
    // The name and extra lengths are read again from the local header, because its extra field may
    // differ in length from the central one.
    size_t data = local + 30 + Get16(zip, local + 26) + Get16(zip, local + 28);
    if (data + packed > zip.size()) return {};
    m.data.assign(zip.begin() + static_cast<long>(data),
                  zip.begin() + static_cast<long>(data + packed));
    members.push_back(std::move(m));
    at += 46 + skip;
  }
  return members;
}

// The pointer leads into the caller's vector and is good only while that vector lives unchanged.
// Of members with equal names the first is returned.
const ZipMember* FindMember(const std::vector<ZipMember>& members, const std::string& name) {
  for (const ZipMember& m : members)
    if (m.name == name) return &m;
  return nullptr;
}

uint32_t Crc32(const Bytes& data) {
  return extract::Crc32Of(data);
}

// A file that can't be opened gives empty Bytes, the same as an empty file.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string FixturesDir() {
  return ZEPHYR_FIXTURES_DIR;
}

std::string MakeScratchDir() {
  return test_scratch::MakeScratchFolder("codec_test.");
}

bool RunCommand(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

bool HaveProgram(const std::string& name) {
  return RunCommand("command -v " + name + " >/dev/null 2>&1");
}

// The same size and seed give the same text everywhere, since the standard fixes the output of
// mt19937 and the remainders are taken directly, without a library distribution. Repeated words
// make it compress well, in contrast to SampleNoise.
Bytes SampleText(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"the",   "magazine", "issue",  "art",    "reader", "review",
                                       "game",  "disk",     "menu",   "screen", "colour", "palette",
                                       "music", "module",   "greets", "page",   "party",  "demo",
                                       "coder", "tracker",  "of",     "and",    "a",      "with"};
  std::mt19937 rng(seed);
  Bytes out;
  while (out.size() < size) {
    int words = 3 + static_cast<int>(rng() % 10);
    for (int w = 0; w < words; ++w) {
      const char* word = kWords[rng() % std::size(kWords)];
      if (w) out.push_back(' ');
      out.insert(out.end(), word, word + std::char_traits<char>::length(word));
    }
    std::string number = " " + std::to_string(rng() % 100000) + "\r\n";
    out.insert(out.end(), number.begin(), number.end());
  }
  // The loop stops after a whole line, usually past the size, so the last line may be cut
  // anywhere, even between CR and LF.
  out.resize(size);
  return out;
}

// Uses the running test program itself as machine code to compress. The bytes change with each
// different build, and the result is shorter than asked for if the program is.
Bytes SampleBinary(size_t size) {
  Bytes exe = ReadFile("/proc/self/exe");
  if (exe.size() > size) exe.resize(size);
  return exe;
}

Bytes SampleNoise(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes out(size);
  for (uint8_t& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// The seed matters only where a random cut appears, as the other cuts draw no numbers. Fixed seeds
// make a failing split fail the same way again.
std::vector<Split> AllSplits() {
  return {
      {Cut::kWhole, Cut::kWhole, 1, "Whole"},
      {Cut::kOneByte, Cut::kWhole, 1, "OneByteIn"},
      {Cut::kWhole, Cut::kOneByte, 1, "OneByteOut"},
      {Cut::kOneByte, Cut::kOneByte, 1, "OneByteBoth"},
      {Cut::kRandom, Cut::kRandom, 7, "Random"},
      {Cut::kSmallRandom, Cut::kSmallRandom, 11, "SmallRandom"},
      {Cut::kSmallRandom, Cut::kRandom, 13, "SmallInRandomOut"},
  };
}

// The random cuts give 1 to 4096 and 1 to 16 bytes, never 0. Only kWhole can return 0, when the
// input is empty.
size_t NextSize(Cut cut, std::mt19937& rng, size_t whole) {
  switch (cut) {
    case Cut::kWhole:
      return whole;
    case Cut::kOneByte:
      return 1;
    case Cut::kRandom:
      return 1 + rng() % 4096;
    case Cut::kSmallRandom:
      return 1 + rng() % 16;
  }
  return 1;
}

Outcome Drive(const RunFunction& run, const Bytes& input, const Split& split) {
  using extract::Status;
  std::mt19937 rng(split.seed);
  Outcome outcome;
  extract::StreamBuffers s;
  Bytes chunk;
  size_t given = 0;
  size_t idle = 0;
  const size_t kWholeOut = 1 << 20;
  // The whole-output block is one caller's buffer used again for every call (as a caller's
  // would be); a fresh megabyte a call made a one-byte input split crawl under ASan.
  std::unique_ptr<uint8_t[]> whole;
  for (;;) {
    // A block of exactly the buffer's size, left uninitialised as a caller's would be.
    size_t outSize = NextSize(split.output, rng, kWholeOut);
    std::unique_ptr<uint8_t[]> fresh;
    // The random cuts stay at 4096 or below, so a size of 1 << 20 can only come from kWhole.
    if (outSize == kWholeOut) {
      if (!whole) whole.reset(new uint8_t[kWholeOut]);
    } else {
      fresh.reset(new uint8_t[outSize]);
    }
    uint8_t* out = outSize == kWholeOut ? whole.get() : fresh.get();
    s.next_out = out;
    s.avail_out = outSize;
    const uint8_t* inBefore = s.next_in;
    size_t availBefore = s.avail_in;
    uint64_t totalOutBefore = s.total_out;
    Status st = run(s);
    size_t produced = outSize - s.avail_out;
    size_t consumed = static_cast<size_t>(s.next_in - inBefore);
    // The size test comes first because produced wraps to a huge number if avail_out has grown.
    if (s.avail_out > outSize || s.next_out != out + produced) {
      outcome.fault = "output pointers out of step";
    } else if (consumed > availBefore || s.avail_in != availBefore - consumed) {
      outcome.fault = "input pointers out of step";
    } else if (s.total_out != totalOutBefore + produced) {
      outcome.fault = "total_out out of step";
    }
    // Leave before copying the output: with the counters wrong, out + produced may point outside
    // the block.
    if (!outcome.fault.empty()) {
      outcome.status = st;
      return outcome;
    }
    outcome.output.insert(outcome.output.end(), out, out + produced);
    // A call may do nothing now and then, but the ninth such call in a row counts as a hang.
    // Without this limit a codec that kept returning kNeedOutput would loop for ever.
    idle = (produced || consumed) ? 0 : idle + 1;
    if (idle > 8) {
      outcome.fault = "no progress";
      outcome.status = st;
      return outcome;
    }
    if (st == Status::kNeedOutput || st == Status::kNotice) continue;
    if (st == Status::kNeedInput) {
      // The refill replaces the chunk, so any bytes left unread in it would be lost.
      if (s.avail_in != 0) {
        outcome.fault = "asked for input with input left";
        outcome.status = st;
        return outcome;
      }
      if (s.final_in) {
        outcome.fault = "asked for input after the last";
        outcome.status = st;
        return outcome;
      }
      // The last chunk is cut to what remains: with 10 bytes of input, 4 given and a size of 16
      // drawn, n is 6. For empty input n is 0, and the codec gets one empty chunk marked final.
      size_t n = std::min(NextSize(split.input, rng, input.size()), input.size() - given);
      // A fresh block of exactly the chunk's size.
      chunk = Bytes(input.begin() + static_cast<long>(given),
                    input.begin() + static_cast<long>(given + n));
      given += n;
      s.next_in = chunk.data();
      s.avail_in = chunk.size();
      // Set together with the last chunk, not after it, so the codec can know that no more follows
      // while it still has bytes to read.
      s.final_in = given == input.size();
      idle = 0;
      continue;
    }
    // Any other status ends the run, success or error alike; judging it is left to the caller.
    outcome.status = st;
    return outcome;
  }
}

}  // namespace codec_test
