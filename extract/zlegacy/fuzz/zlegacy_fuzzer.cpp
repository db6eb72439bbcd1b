// One method of the C library over arbitrary bytes, through its streaming face only, as another
// archiver would call it. The input is a ZIP local header and the member's data after it, so
// that real archives seed the corpus: the header's flags, sizes and name give the decoder's
// parameters (the password, for decryption, is the name), its CRC-32 field seeds the buffer
// splits. Each input is decoded whole, in random buffers and (when small) a byte at a time;
// the three must end the same, byte for byte, and keep the API's promises. Built once a method,
// with ZLEGACY_FUZZ_METHOD the ZIP method number (1 shrink, 2 reduce, 6 implode, 0 decryption).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "zlegacy.h"

namespace {

// Output is bounded so that a few bytes cannot ask for gigabytes.
constexpr uint64_t kMaxSize = 1 << 18;

struct Run {
  zlegacy_result status;
  std::vector<uint8_t> output;
  uint64_t totalIn;
};

enum class Cut { kWhole, kRandom, kOneByte };

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "zlegacy promise broken: %s\n", what);
  std::abort();
}

Run Decode(const zlegacy_params& params, const uint8_t* data, size_t size, Cut cut, uint32_t seed) {
  Run r{ZLEGACY_NEED_INPUT, {}, 0};
  zlegacy_decoder* d = nullptr;
  if (zlegacy_create(&params, nullptr, &d) != ZLEGACY_NEED_INPUT) Broken("create");
  uint32_t x = seed | 1;
  auto next = [&](size_t whole, size_t most) -> size_t {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    if (cut == Cut::kWhole) return whole;
    if (cut == Cut::kOneByte) return 1;
    return 1 + x % most;
  };
  size_t given = 0;
  std::unique_ptr<uint8_t[]> chunk;
  for (int steps = 0;; ++steps) {
    if (steps > 50000000) Broken("no end");
    if (r.status == ZLEGACY_NEED_INPUT) {
      if (zlegacy_input_left(d) != 0) Broken("input left when asking for more");
      size_t n = std::min(next(size, (x >> 20) % 4 ? 600 : 7), size - given);
      chunk.reset(new uint8_t[n ? n : 1]);  // exactly the chunk: reads past it are caught
      if (n) std::memcpy(chunk.get(), data + given, n);
      given += n;
      if (zlegacy_feed(d, chunk.get(), n, given == size) != ZLEGACY_NEED_INPUT) Broken("feed");
    }
    size_t room = next(kMaxSize + 1, (x >> 21) % 4 ? 5000 : 5);
    std::unique_ptr<uint8_t[]> out(new uint8_t[room]);
    size_t produced = 0;
    r.status = zlegacy_take(d, out.get(), room, &produced);
    if (produced > room) Broken("more than the room");
    r.output.insert(r.output.end(), out.get(), out.get() + produced);
    if (r.status != ZLEGACY_NEED_INPUT && r.status != ZLEGACY_NEED_OUTPUT) break;
  }
  r.totalIn = zlegacy_total_in(d);
  if (r.totalIn > given || r.totalIn + zlegacy_input_left(d) != given) Broken("input count");
  if (zlegacy_total_out(d) != r.output.size()) Broken("output count");
  zlegacy_destroy(d);
  return r;
}

uint32_t Get(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  if (size < 30) return 0;
  unsigned flags = Get(bytes + 6, 2);
  unsigned method = Get(bytes + 8, 2);
  unsigned time = Get(bytes + 10, 2);
  uint32_t crc = Get(bytes + 14, 4);
  uint64_t declared = Get(bytes + 22, 4) % (kMaxSize + 1);
  size_t nameSize = std::min<size_t>(Get(bytes + 26, 2), size - 30);
  size_t skip = std::min<size_t>(30 + nameSize + Get(bytes + 28, 2), size);
  const uint8_t* data = bytes + skip;
  size_t dataSize = size - skip;

  zlegacy_params p;
  switch (ZLEGACY_FUZZ_METHOD) {
    case 0:
      zlegacy_params_for_decryption(&p, bytes + 30, nameSize, flags, crc, time);
      break;
    case 2:  // any method number picks one of the four factors
      zlegacy_params_for_member(&p, 2 + method % 4, flags, declared);
      break;
    default:
      zlegacy_params_for_member(&p, ZLEGACY_FUZZ_METHOD, flags, declared);
      break;
  }
  if (zlegacy_memory_needed(&p) == 0) std::abort();

  Run whole = Decode(p, data, dataSize, Cut::kWhole, crc);
  Run split = Decode(p, data, dataSize, Cut::kRandom, crc);
  if (split.status != whole.status) Broken("status depends on the split");
  if (split.output != whole.output) Broken("output depends on the split");
  // Where the member's data ended is the same for every split; how far a decoder read before
  // it found a fault may differ by the bytes it looked ahead.
  if (whole.status == ZLEGACY_DONE && split.totalIn != whole.totalIn)
    Broken("input used depends on the split");
  // A byte at a time where that stays quick: small inputs with small outputs.
  if (dataSize <= 2048 && whole.output.size() <= 16384) {
    Run bytewise = Decode(p, data, dataSize, Cut::kOneByte, crc);
    if (bytewise.status != whole.status || bytewise.output != whole.output ||
        (whole.status == ZLEGACY_DONE && bytewise.totalIn != whole.totalIn))
      Broken("a byte at a time differs");
  }
  if (ZLEGACY_FUZZ_METHOD != 0 && whole.output.size() > declared) Broken("past the size");
  // Reduce and implode end at their size and nowhere else.
  if (whole.status == ZLEGACY_DONE && (ZLEGACY_FUZZ_METHOD == 2 || ZLEGACY_FUZZ_METHOD == 6) &&
      whole.output.size() != declared)
    Broken("done short of the size");
  if (ZLEGACY_FUZZ_METHOD == 0 && whole.status == ZLEGACY_DONE &&
      whole.output.size() + 12 != dataSize)
    Broken("decryption is not 12 bytes shorter");
  return 0;
}
