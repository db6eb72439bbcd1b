/*
 * Turns a music module into samples and the samples into two kinds of audio file, all in memory.
 * RenderTune plays the module through the music kit into a Rendition and measures it; EncodeFlac
 * and EncodeVorbis then read that Rendition and leave it unchanged. Both encoders hand over their
 * result only at the end, so a failed run leaves the caller's string as it was. The kit is shared
 * by the whole program, so RenderTune starts and stops it within one call.
 */
#include "export/audio.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "export/page_text.h"
#include "platform/dos.h"
#include "platform/music.h"

namespace exporter {
namespace {

constexpr uint16_t kKitRate = 10000;  // what the magazine asks the kit for
constexpr uint8_t kOnePass = 0;
constexpr int kBlock = 512;  // the host's callbacks ask for small blocks
constexpr size_t kModuleTitleBytes = 20;

// A module begins with a 20-byte title field. The text is cut at the first NUL and then loses its
// trailing spaces, so "ABC", two spaces, a NUL and leftover bytes give "ABC". A file that cannot
// be opened gives an empty title.
std::string ModuleTitle(const std::string& module) {
  std::ifstream in(platform::ResolveDosName(module), std::ios::binary);
  std::string head(kModuleTitleBytes, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  // A file shorter than the field keeps just the bytes that were read.
  head.resize(static_cast<size_t>(std::max<std::streamsize>(0, in.gcount())));
  size_t end = head.find('\0');
  if (end != std::string::npos) head.resize(end);
  end = head.find_last_not_of(' ');
  head.resize(end == std::string::npos ? 0 : end + 1);
  return Cp437Text(head);
}

// Levels are relative to 32768: a peak of 16384 gives about -6.0 dB. Silence and an empty tune get
// -144, because the logarithm of 0 has no finite value.
void Measure(Rendition& tune) {
  double sum = 0.0;
  int peak = 0;
  tune.clipped = 0;
  for (int16_t s : tune.samples) {
    // Widened first, since -32768 has no positive counterpart in 16 bits.
    int a = std::abs(static_cast<int>(s));
    peak = std::max(peak, a);
    sum += static_cast<double>(s) * s;
    if (s >= 32767 || s <= -32768) ++tune.clipped;
  }
  auto db = [](double v) { return v > 0 ? 20.0 * std::log10(v / 32768.0) : -144.0; };
  tune.peakDb = db(peak);
  tune.rmsDb = tune.samples.empty() ? -144.0 : db(std::sqrt(sum / tune.samples.size()));
}

}  // namespace

bool RenderTune(const std::string& module, int device, Rendition& out, std::string& error) {
  platform::MusicInit();
  platform::MusicVolume(255, 255, 255, 255);
  int status = -1;
  platform::MusicStart(status, static_cast<uint16_t>(device), kKitRate, 0, kOnePass, module);
  // Both the status and the playing state must agree before anything is written to the Rendition.
  if (status != platform::kMusicPlaying || !platform::MusicPlaying()) {
    error = module + ": ERROR IN MUSIC FILE";
    platform::MusicStop();
    return false;
  }
  out.module = module;
  out.title = ModuleTitle(module);
  out.device = device;
  out.rate = platform::MusicOutputRate();
  const double seconds = platform::MusicLength();
  // The length fixes the number of frames in advance: 2.5 seconds at a rate of 10000 gives 25000.
  const size_t frames = static_cast<size_t>(std::llround(seconds * out.rate));
  out.samples.assign(frames, 0);
  // The last block is whatever remains: 1300 frames are asked for as 512, 512 and 276.
  for (size_t done = 0; done < frames; done += kBlock)
    platform::RenderMusic(
        std::span(out.samples).subspan(done, std::min<size_t>(kBlock, frames - done)));
  // Comes before the length check, so the kit is stopped on that failure too.
  platform::MusicStop();
  if (frames == 0) {
    error = module + ": the tune has no length";
    return false;
  }
  Measure(out);
  return true;
}

namespace {

// The encoder writes into memory; it seeks back at the end to complete the stream's header.
struct FlacBuffer {
  std::string bytes;
  // The write position, kept apart from the size because a seek back must overwrite bytes without
  // cutting off what follows.
  size_t at = 0;
};

FLAC__StreamEncoderWriteStatus FlacWrite(const FLAC__StreamEncoder*, const FLAC__byte data[],
                                         size_t size, uint32_t, uint32_t, void* context) {
  auto* out = static_cast<FlacBuffer*>(context);
  // Grows just when the write runs past the end; rewriting the header inside the stream leaves the
  // size alone.
  if (out->at + size > out->bytes.size()) out->bytes.resize(out->at + size);
  std::copy(data, data + size, out->bytes.begin() + static_cast<std::ptrdiff_t>(out->at));
  out->at += size;
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}

FLAC__StreamEncoderSeekStatus FlacSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset,
                                       void* context) {
  auto* out = static_cast<FlacBuffer*>(context);
  // The position right after the last byte is allowed, as that is where appending goes on.
  if (offset > out->bytes.size()) return FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
  out->at = static_cast<size_t>(offset);
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}

FLAC__StreamEncoderTellStatus FlacTell(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                       void* context) {
  *offset = static_cast<const FlacBuffer*>(context)->at;
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

}  // namespace

// Every step hangs on ok, so after the first failure the later ones are skipped while the clean-up
// at the end still runs.
bool EncodeFlac(const Rendition& tune, const std::vector<std::pair<std::string, std::string>>& tags,
                std::string& flac) {
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  if (!encoder) return false;
  FLAC__StreamMetadata* comments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
  bool ok = comments != nullptr;
  for (const auto& [name, value] : tags) {
    FLAC__StreamMetadata_VorbisComment_Entry entry;
    // The final false makes the comment block take over the entry's memory instead of copying it,
    // which is why the entry is not freed here.
    ok = ok &&
         FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, name.c_str(),
                                                                        value.c_str()) &&
         FLAC__metadata_object_vorbiscomment_append_comment(comments, entry, false);
  }
  FLAC__StreamMetadata* blocks[] = {comments};
  FlacBuffer buffer;
  // The settings must come before the stream is initialised, as the encoder refuses them
  // afterwards.
  ok = ok && FLAC__stream_encoder_set_channels(encoder, 1) &&
       FLAC__stream_encoder_set_bits_per_sample(encoder, 16) &&
       FLAC__stream_encoder_set_sample_rate(encoder, static_cast<uint32_t>(tune.rate)) &&
       FLAC__stream_encoder_set_compression_level(encoder, 8) &&
       FLAC__stream_encoder_set_total_samples_estimate(encoder, tune.samples.size()) &&
       FLAC__stream_encoder_set_metadata(encoder, blocks, 1) &&
       FLAC__stream_encoder_init_stream(encoder, FlacWrite, FlacSeek, FlacTell, nullptr, &buffer) ==
           FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  if (ok) {
    std::vector<FLAC__int32> block;
    for (size_t done = 0; ok && done < tune.samples.size(); done += 4096) {
      size_t n = std::min<size_t>(4096, tune.samples.size() - done);
      // The encoder takes 32-bit integers, so each block of 16-bit samples is widened into a
      // scratch vector.
      block.assign(tune.samples.begin() + static_cast<std::ptrdiff_t>(done),
                   tune.samples.begin() + static_cast<std::ptrdiff_t>(done + n));
      ok =
          FLAC__stream_encoder_process_interleaved(encoder, block.data(), static_cast<uint32_t>(n));
    }
    // Finishing writes the last frame and seeks back to fill in the header. It stands before ok in
    // the expression so that it also runs after a failed block.
    ok = FLAC__stream_encoder_finish(encoder) && ok;
  }
  FLAC__stream_encoder_delete(encoder);
  // The encoder does not own the metadata and uses it until it has finished, so it is freed here,
  // after the encoder.
  if (comments) FLAC__metadata_object_delete(comments);
  if (ok) flac = std::move(buffer.bytes);
  return ok;
}

namespace {

// Vorbis quality 0.6: at the kit's 10 kHz a small file in which neither device's character is
// lost to the ear; the FLAC beside it is the exact copy.
constexpr float kVorbisQuality = 0.6f;
constexpr size_t kVorbisBlock = 4096;

// The page points into the stream's own memory, which later calls reuse, so both parts are copied
// at once.
void AppendPage(const ogg_page& page, std::string& out) {
  out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
  out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

// Samples pass from the analysis state to blocks, from blocks to packets and from packets to Ogg
// pages; each stage is drained before more samples go in.
bool EncodeVorbis(const Rendition& tune,
                  const std::vector<std::pair<std::string, std::string>>& tags, int serial,
                  std::string& ogg) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, tune.rate, kVorbisQuality) != 0) {
    vorbis_info_clear(&info);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  for (const auto& [name, value] : tags)
    vorbis_comment_add_tag(&comment, name.c_str(), value.c_str());
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, serial);
  ogg_packet identification, comments, codebooks;
  // The three header packets must open the stream in this order, or a decoder cannot start.
  vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
  ogg_stream_packetin(&stream, &identification);
  ogg_stream_packetin(&stream, &comments);
  ogg_stream_packetin(&stream, &codebooks);
  std::string out;
  ogg_page page;
  // The headers end a page of their own, as players expect.
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

  size_t done = 0;
  bool ended = false;
  while (!ended) {
    // For 10000 samples the rounds are 4096, 4096, 1808 and 0; the round of 0 tells the encoder
    // that the input is over.
    const size_t n = std::min(kVorbisBlock, tune.samples.size() - done);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);  // the end of the stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) buffer[0][i] = tune.samples[done + i] / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(page, out);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
    // Ends the loop after the closing round even if no page marked as the last came out of it.
    if (n == 0) ended = true;
  }
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);
  // Taken down in reverse order of dependence: the block before the analysis state, the info last,
  // since the others refer to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  ogg = std::move(out);
  return true;
}

}  // namespace exporter
