// One tune as a device plays it: libopenmpt renders the module, and the device's rendition
// shapes the samples into what the Sound Blaster or the PC speaker let through. The one
// implementation of how a tune sounds: the kit plays it on the desktop and in the test host,
// and the browser's music module plays it on its audio thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

struct openmpt_module_ext;

namespace platform {

class TuneRendition {
 public:
  TuneRendition() = default;
  TuneRendition(const TuneRendition&) = delete;
  TuneRendition& operator=(const TuneRendition&) = delete;
  ~TuneRendition() { Close(); }

  // The module file's bytes (libopenmpt keeps its own copy), for a device (0 PC speaker,
  // otherwise the Sound Blaster) at `rate` Hz; repeat 4 loops it endlessly. False when
  // libopenmpt cannot read it.
  bool Open(std::span<const uint8_t> module, uint8_t device, int rate, uint8_t repeat);
  void Close();
  bool IsOpen() const { return tune_ != nullptr; }
  int Rate() const { return rate_; }
  // How long one pass of the tune lasts, to where it would start again (0 when closed).
  double LengthSeconds() const;
  // The four channel volumes, 0-255.
  void SetVolumes(const uint8_t volumes[4]);
  // The next out.size() mono samples; silence when closed or past the end of a tune that
  // does not repeat.
  void Render(std::span<int16_t> out);

  // The rates libopenmpt renders at; Open clamps to them.
  static constexpr int kLowestRate = 8000;
  static constexpr int kHighestRate = 192000;

 private:
  struct SpeakerFilter {
    float highPassIn = 0.0f;
    float highPassOut = 0.0f;
    float lowPass1 = 0.0f;
    float lowPass2 = 0.0f;
  };
  void ShapeForSpeaker(int16_t* samples, int count);

  openmpt_module_ext* tune_ = nullptr;
  uint8_t device_ = 0;
  int rate_ = 10000;
  uint8_t volumes_[4] = {255, 255, 255, 255};
  SpeakerFilter speaker_;
};

}  // namespace platform
