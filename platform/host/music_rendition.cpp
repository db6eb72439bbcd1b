// What a tune sounds like depends on the device the reader chose: the Sound Blaster is an
// 8-bit mono card at the kit's output rate; the PC speaker can only be switched on and off,
// so a player drives it with pulses whose width carries a handful of levels, and a small
// cone in a metal case plays that back. We render the tune once with libopenmpt and shape
// it into what each device would have let through.
#include "platform/music_rendition.h"

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr uint8_t kDevicePcSpeaker = 0;
constexpr uint8_t kRepeatForever = 4;
// Four channels mixed into one leave headroom enough at this gain that a full-scale tune
// stays clear of the 8-bit card's rails.
constexpr int32_t kMasterGainMillibel = 300;

// The PC speaker's rendition: how many pulse widths the player used, how hard it drove
// them (quiet passages vanish into the steps, loud ones flatten), and what the cone and
// its case pass.
constexpr int kSpeakerLevels = 11;  // odd, so that silence is a level of its own
constexpr float kSpeakerDrive = 1.8f;
constexpr float kSpeakerLowCutHz = 220.0f;
constexpr float kSpeakerHighCutHz = 2600.0f;
constexpr float kSpeakerOutputGain = 0.8f;

int16_t ClampSample(float value) {
  return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

void ShapeForSoundBlaster(int16_t* samples, int count) {
  // The card's DAC takes unsigned bytes; what it drops is the low byte.
  for (int i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(samples[i] & ~0xFF);
}

}  // namespace

bool TuneRendition::Open(std::span<const uint8_t> file, uint8_t device, int rate, uint8_t repeat) {
  Close();
  openmpt_module_ext* tune = openmpt_module_ext_create_from_memory(
      file.data(), file.size(), openmpt_log_func_silent, nullptr, openmpt_error_func_ignore,
      nullptr, nullptr, nullptr, nullptr);
  if (!tune) return false;
  openmpt_module* module = openmpt_module_ext_get_module(tune);
  openmpt_module_set_repeat_count(module, repeat == kRepeatForever ? -1 : 0);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL,
                                  kMasterGainMillibel);
  // No dither: the devices quantise in their own way, and a tune sounds the same each time.
  openmpt_module_ctl_set_integer(module, "dither", 0);
  // The players of the day mixed at the card's rate by taking the nearest sample, with no
  // interpolation: that grain is part of how a tune sounded on a Sound Blaster at 10 kHz.
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
  tune_ = tune;
  device_ = device;
  rate_ = std::clamp(rate, kLowestRate, kHighestRate);
  speaker_ = {};
  SetVolumes(volumes_);
  return true;
}

double TuneRendition::LengthSeconds() const {
  if (!tune_) return 0.0;
  return openmpt_module_get_duration_seconds(openmpt_module_ext_get_module(tune_));
}

void TuneRendition::Close() {
  if (tune_) openmpt_module_ext_destroy(tune_);
  tune_ = nullptr;
}

void TuneRendition::SetVolumes(const uint8_t volumes[4]) {
  std::copy(volumes, volumes + 4, volumes_);
  if (!tune_) return;
  openmpt_module_ext_interface_interactive interactive{};
  if (!openmpt_module_ext_get_interface(tune_, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &interactive,
                                        sizeof(interactive)) ||
      !interactive.set_channel_volume) {
    return;
  }
  openmpt_module* module = openmpt_module_ext_get_module(tune_);
  int channels = openmpt_module_get_num_channels(module);
  for (int channel = 0; channel < channels; ++channel) {
    interactive.set_channel_volume(tune_, channel, volumes_[channel % 4] / 255.0);
  }
}

void TuneRendition::Render(std::span<int16_t> samples) {
  if (samples.empty()) return;
  int16_t* out = samples.data();
  const int count = static_cast<int>(samples.size());
  std::fill(samples.begin(), samples.end(), int16_t{0});
  if (!tune_) return;
  openmpt_module* module = openmpt_module_ext_get_module(tune_);
  // libopenmpt stops a read short where the tune wraps round to its start; a tune that has
  // come to its end (one that does not repeat) reads nothing more and leaves silence.
  size_t done = 0;
  while (done < static_cast<size_t>(count)) {
    size_t got = openmpt_module_read_mono(module, rate_, count - done, out + done);
    if (got == 0) break;
    done += got;
  }
  if (device_ == kDevicePcSpeaker) {
    ShapeForSpeaker(out, count);
  } else {
    ShapeForSoundBlaster(out, count);
  }
}

void TuneRendition::ShapeForSpeaker(int16_t* samples, int count) {
  const float dt = 1.0f / static_cast<float>(rate_);
  const float highRc = 1.0f / (2.0f * static_cast<float>(M_PI) * kSpeakerLowCutHz);
  const float highAlpha = highRc / (highRc + dt);
  const float lowRc = 1.0f / (2.0f * static_cast<float>(M_PI) * kSpeakerHighCutHz);
  const float lowAlpha = dt / (lowRc + dt);
  const float steps = static_cast<float>(kSpeakerLevels - 1);
  SpeakerFilter& filter = speaker_;
  for (int i = 0; i < count; ++i) {
    // The pulse width the player picks for this sample: one of a few levels, no dither.
    float x = std::clamp(samples[i] / 32768.0f * kSpeakerDrive, -1.0f, 1.0f);
    float width = std::round((x + 1.0f) * 0.5f * steps) / steps;
    float pulse = width * 2.0f - 1.0f;
    // The cone: no bass, no sparkle, and no standing offset from the pulse train.
    float high = highAlpha * (filter.highPassOut + pulse - filter.highPassIn);
    filter.highPassIn = pulse;
    filter.highPassOut = high;
    filter.lowPass1 += lowAlpha * (high - filter.lowPass1);
    filter.lowPass2 += lowAlpha * (filter.lowPass1 - filter.lowPass2);
    samples[i] = ClampSample(filter.lowPass2 * kSpeakerOutputGain * 32767.0f);
  }
}

}  // namespace platform
