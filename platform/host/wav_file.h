// Sound as a WAV file: mono 16-bit PCM, written as it comes, the header's sizes filled in when
// the file is closed. The test host's ZEPHYR_WAV and the music kit's listening tool write it.
#pragma once
#if !ZEPHYR_LINKS_ZHOST_COMMON
#error "platform/host/wav_file.h is zhost_common's: link zhost_common to include it"
#endif
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace host {

class WavFile {
 public:
  WavFile() = default;
  // False when the file cannot be made; nothing is written then.
  bool Open(const std::string& path, int rate);
  bool IsOpen() const { return file_ != nullptr; }
  // Nothing when the file is not open.
  void Append(std::span<const int16_t> samples);
  // The final header, then the file closed; false when any write failed.
  bool Close();
  // A file still open is finished as Close would.
  ~WavFile() {
    if (file_) Close();
  }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void WriteHeader();
  std::unique_ptr<std::FILE, Closer> file_;
  int rate_ = 0;
  uint64_t samples_ = 0;
};

}  // namespace host
