// The fuzz targets' first corpus: make_seeds DIR writes DIR/TARGET/ for every target, with
// small members of text, runs, escapes and noise in each method's form (zpack's encoders for
// the early methods, Debian's libraries for the later ones), each behind the five bytes of
// split and parameters that decoder_fuzzer.cpp reads, and whole archives of every early method
// for the walk's two targets.
#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/zpack/zip_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An ofstream does not create folders, so the target's directory has to exist before this is
// called; put sees to that.
void Write(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Four inputs, the same on every run: repeating text, one long run, a short row dense in 0x90, and
// noise that hardly packs. The position in this list becomes the seed number, so reordering the
// samples renames the seeds.
std::vector<Bytes> Samples() {
  std::vector<Bytes> samples;
  std::string text = "The magazine of the month\r\nWith art and reviews, tunes and greets\r\n";
  // Each round appends a longer piece of the text's own start: 67 characters grow by 40, 47, 54
  // and 61 to 269, which gives the encoders matches of differing length and distance.
  for (int i = 0; i < 4; ++i) text += text.substr(0, 40 + i * 7);
  samples.emplace_back(text.begin(), text.end());
  samples.emplace_back(600, 'a');
  samples.push_back({0x90, 0x90, 0x00, 0x01, 0x90, 0xFF, 0x90, 0x90});
  Bytes noise(300);
  uint32_t x = 1994;
  // A linear congruential generator with a fixed start. The unsigned product wraps by definition,
  // and the top byte is taken because the low bits of such a generator repeat after short periods.
  for (uint8_t& b : noise) b = static_cast<uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  samples.push_back(noise);
  return samples;
}

// The decoder target's input: split byte, declared size (17 bits), flags, then the data.
Bytes Seed(uint8_t split, uint64_t size, uint8_t flags, const Bytes& data) {
  // The size goes low byte first with its 17th bit alone in the fourth byte: 600 (0x258) becomes
  // 58 02 00. Anything from 131072 up would lose its higher bits.
  Bytes seed{split, static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
             static_cast<uint8_t>((size >> 16) & 0x01), flags};
  seed.insert(seed.end(), data.begin(), data.end());
  return seed;
}

// Negative window bits make zlib write raw Deflate with no zlib header or checksum, the form a ZIP
// member holds.
Bytes Deflate(const Bytes& data) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // The output is at least as large as deflateBound asks, so the single deflate call with Z_FINISH
  // can complete; total_out then trims the buffer to the real length.
  Bytes out(deflateBound(&z, data.size()) + 16);
  z.next_in = const_cast<Bytes::value_type*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

Bytes Bzip2(const Bytes& data) {
  // libbzip2 asks for one percent plus 600 bytes above the input for a one-call compression. The
  // size variable goes in as the room available and comes back as the length used.
  Bytes out(data.size() + data.size() / 100 + 700);
  unsigned int size = static_cast<unsigned int>(out.size());
  BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size,
                           const_cast<char*>(reinterpret_cast<const char*>(data.data())),
                           static_cast<unsigned int>(data.size()), 1, 0, 0);
  out.resize(size);
  return out;
}

Bytes Xz(const Bytes& data) {
  Bytes out(lzma_stream_buffer_bound(data.size()));
  size_t size = 0;
  // The position starts at 0 and is advanced by the encoder, so afterwards it is the length of the
  // finished .xz stream.
  lzma_easy_buffer_encode(1, LZMA_CHECK_CRC32, nullptr, data.data(), data.size(), out.data(), &size,
                          out.size());
  out.resize(size);
  return out;
}

// ZIP's LZMA form: version 2 bytes, properties size 2 bytes, 5 bytes of properties, raw data.
Bytes ZipLzma(const Bytes& data, bool endMarker) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 1);
  lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  // Two version bytes, then the properties length 5 as a little-endian word; the five property
  // bytes and the raw stream follow.
  Bytes out{9, 20, 5, 0};
  uint8_t props[5];
  lzma_properties_encode(filters, props);
  out.insert(out.end(), props, props + 5);
  lzma_stream z = LZMA_STREAM_INIT;
  if (lzma_raw_encoder(&z, filters) != LZMA_OK) std::abort();
  // Room for data that grows when packed, since lzma_code is called just once and anything but
  // LZMA_STREAM_END aborts.
  Bytes body(data.size() * 2 + 1024);
  z.next_in = data.data();
  z.avail_in = data.size();
  z.next_out = body.data();
  z.avail_out = body.size();
  if (lzma_code(&z, LZMA_FINISH) != LZMA_STREAM_END) std::abort();
  body.resize(z.total_out);
  lzma_end(&z);
  // LZMA1 through the raw encoder always writes its end marker; without one the data ends
  // at the declared size, which the decoder is told.
  (void)endMarker;
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes Zstd(const Bytes& data) {
  Bytes out(ZSTD_compressBound(data.size()));
  out.resize(ZSTD_compress(out.data(), out.size(), data.data(), data.size(), 3));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_seeds DIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::vector<Bytes> samples = Samples();
  // Makes the target's folder on first use and writes one numbered file into it. A number used
  // twice for one target would overwrite the earlier seed, hence the spacing by 8 below.
  auto put = [&](const std::string& target, int n, const Bytes& seed) {
    std::filesystem::create_directories(dir / target);
    Write(dir / target / ("seed" + std::to_string(n)), seed);
  };
  // One list of members for each method number, filled sample by sample and turned into whole
  // archives after the loop.
  std::vector<zpack::Member> archive[7];
  for (size_t i = 0; i < samples.size(); ++i) {
    const Bytes& s = samples[i];
    int n = static_cast<int>(i);
    // Spreads the split byte over the samples: 0, 37, 74 and 111.
    uint8_t split = static_cast<uint8_t>(i * 37);
    for (int method = 0; method <= 6; ++method) {
      zpack::Member m{"S" + std::to_string(i) + ".BIN", method, 0x1C616000u, s};
      archive[method].push_back(m);
      uint16_t flags = 0;
      Bytes packed = zpack::Compress(m, &flags);
      if (method == 0) {
        put("fuzz_stored", n, Seed(split, s.size(), 0, packed));
        put("fuzz_pkcrypt", n, Seed(split, 0, 0x5A, packed));
      } else if (method == 1) {
        put("fuzz_unshrink", n, Seed(split, 0, 0, packed));
      } else if (method <= 5) {
        // Methods 2 to 5 become factors 0 to 3. Each packed member is written twice, the second
        // time with bit 2 set in the flags: sample 1 with method 4 gives seeds 10 and 14.
        uint8_t factor = static_cast<uint8_t>(method - 2);
        put("fuzz_unreduce", n * 8 + factor, Seed(split, s.size(), factor, packed));
        put("fuzz_unreduce", n * 8 + 4 + factor, Seed(split, s.size(), factor | 4, packed));
      } else {
        put("fuzz_explode", n, Seed(split, s.size(), static_cast<uint8_t>(flags), packed));
      }
    }
    Bytes deflated = Deflate(s);
    put("fuzz_inflate", n, Seed(split, s.size(), 0, deflated));
    put("fuzz_inflate64", n, Seed(split, s.size(), 0, deflated));
    put("fuzz_bzip2", n, Seed(split, s.size(), 0, Bzip2(s)));
    put("fuzz_lzma", n, Seed(split, s.size(), 1, ZipLzma(s, true)));
    put("fuzz_xz", n, Seed(split, s.size(), 0, Xz(s)));
    put("fuzz_zstd", n, Seed(split, s.size(), 0, Zstd(s)));
  }
  for (int method = 0; method <= 5; ++method) {
    Bytes zip = zpack::BuildArchive(archive[method]);
    put("fuzz_zunzip", method, zip);
    // The extraction target reads this byte first: 0 picks the 8,192-byte buffer and kStop, 5 the
    // one-byte buffer and kPadOnes. It also shifts which members are skipped: the third with 0,
    // the first and fourth with 5, so between them each of the four gets decoded. Method 3 yields
    // seeds 24 and 29.
    for (uint8_t mode : {0, 5}) {
      Bytes walk{mode};
      walk.insert(walk.end(), zip.begin(), zip.end());
      put("fuzz_extraction", method * 8 + mode, walk);
    }
  }
  return 0;
}
