/*
 * Streams 16-bit samples to disk behind a 44-byte header that is written twice. Open puts down a
 * header for zero samples, which reserves the space, Append adds data after it and counts samples,
 * and Close rewinds to overwrite the header from that count.
 */
#include "platform/host/wav_file.h"

#include <vector>

namespace host {
namespace {

// Low byte first whatever the machine's own order: 0x1234 is stored as 34 12.
void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v & 0xFFFF);
  Put16(at + 2, v >> 16);
}

}  // namespace

bool WavFile::Open(const std::string& path, int rate) {
  file_.reset(std::fopen(path.c_str(), "wb"));
  rate_ = rate;
  samples_ = 0;
  if (!file_) return false;
  WriteHeader();
  return true;
}

void WavFile::Append(std::span<const int16_t> samples) {
  if (!file_) return;
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i)
    Put16(&bytes[i * 2], static_cast<uint16_t>(samples[i]));
  std::fwrite(bytes.data(), 1, bytes.size(), file_.get());
  samples_ += samples.size();
}

bool WavFile::Close() {
  if (!file_) return false;
  std::fseek(file_.get(), 0, SEEK_SET);
  WriteHeader();
  bool written = !std::ferror(file_.get());
  // The error flag is read before this because fclose ends the stream; release() keeps the deleter
  // from closing it twice.
  return std::fclose(file_.release()) == 0 && written;
}

// RIFF, the format chunk (PCM, one channel, 16 bits) and the data chunk's head.
void WavFile::WriteHeader() {
  const auto data = static_cast<uint32_t>(samples_ * 2);
  uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
  // The RIFF size leaves out its own first 8 bytes: 100 samples make 200 data bytes and 236 here.
  Put32(h + 4, 36 + data);
  Put32(h + 16, 16);
  Put16(h + 20, 1);
  Put16(h + 22, 1);
  Put32(h + 24, static_cast<uint32_t>(rate_));
  Put32(h + 28, static_cast<uint32_t>(rate_) * 2);
  Put16(h + 32, 2);
  Put16(h + 34, 16);
  h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
  Put32(h + 40, data);
  std::fwrite(h, 1, sizeof h, file_.get());
}

}  // namespace host
