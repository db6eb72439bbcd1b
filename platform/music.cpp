// The music kit on top of libopenmpt. The program starts and stops tunes from its one
// thread; the host pulls samples from whatever thread feeds its sound output, so everything
// the two sides share sits behind one mutex.
//
// What a tune sounds like depends on the device the reader chose: the Sound Blaster is an
// 8-bit mono card at the kit's output rate; the PC speaker can only be switched on and off,
// so a player drives it with pulses whose width carries a handful of levels, and a small
// cone in a metal case plays that back. We render the tune once with libopenmpt and shape
// it into what each device would have let through.
#include "platform/music.h"

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/dos.h"

namespace platform {
namespace {

constexpr int kDefaultRate = 10000;
// libopenmpt renders at these rates only.
constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;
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

struct SpeakerFilter {
  float highPassIn = 0.0f;
  float highPassOut = 0.0f;
  float lowPass1 = 0.0f;
  float lowPass2 = 0.0f;
};

struct MusicState {
  std::mutex lock;
  openmpt_module_ext* tune = nullptr;
  void* memoryBlock = nullptr;  // the module file, held in DOS memory while it plays
  uint8_t device = kDeviceNone;
  int rate = kDefaultRate;
  uint8_t volumes[4] = {255, 255, 255, 255};
  SpeakerFilter speaker;
};

MusicState& State() {
  static MusicState state;
  return state;
}

// Called with the lock held.
void ApplyChannelVolumes(MusicState& state) {
  if (!state.tune) return;
  openmpt_module_ext_interface_interactive interactive{};
  if (!openmpt_module_ext_get_interface(state.tune, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE,
                                        &interactive, sizeof(interactive)) ||
      !interactive.set_channel_volume) {
    return;
  }
  openmpt_module* module = openmpt_module_ext_get_module(state.tune);
  int channels = openmpt_module_get_num_channels(module);
  for (int channel = 0; channel < channels; ++channel) {
    interactive.set_channel_volume(state.tune, channel, state.volumes[channel % 4] / 255.0);
  }
}

// Called with the lock held.
void ReleaseTune(MusicState& state) {
  if (state.tune) openmpt_module_ext_destroy(state.tune);
  state.tune = nullptr;
  if (state.memoryBlock) FreeMemory(state.memoryBlock);
  state.memoryBlock = nullptr;
}

int16_t ClampSample(float value) {
  return static_cast<int16_t>(std::clamp(value, -32768.0f, 32767.0f));
}

void ShapeForSoundBlaster(int16_t* samples, int count) {
  // The card's DAC takes unsigned bytes; what it drops is the low byte.
  for (int i = 0; i < count; ++i) samples[i] = static_cast<int16_t>(samples[i] & ~0xFF);
}

void ShapeForSpeaker(SpeakerFilter& filter, int rate, int16_t* samples, int count) {
  const float dt = 1.0f / static_cast<float>(rate);
  const float highRc = 1.0f / (2.0f * static_cast<float>(M_PI) * kSpeakerLowCutHz);
  const float highAlpha = highRc / (highRc + dt);
  const float lowRc = 1.0f / (2.0f * static_cast<float>(M_PI) * kSpeakerHighCutHz);
  const float lowAlpha = dt / (lowRc + dt);
  const float steps = static_cast<float>(kSpeakerLevels - 1);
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

// Reads the whole module file into a DOS memory block, where the kit keeps it while the tune
// plays. Status 0, 1 (no such file, not a plain file, unreadable) or 4.
int LoadIntoMemory(const std::string& hostPath, void** block, size_t* size) {
  std::error_code error;
  if (hostPath.empty() || !std::filesystem::is_regular_file(hostPath, error)) {
    return kMusicCannotLoad;
  }
  uintmax_t bytes = std::filesystem::file_size(hostPath, error);
  if (error || bytes == 0) return kMusicCannotLoad;
  if (bytes > UINT32_MAX || AllocateMemory(static_cast<uint32_t>(bytes), block) != 0) {
    return kMusicOutOfMemory;
  }
  std::FILE* file = std::fopen(hostPath.c_str(), "rb");
  bool read = file && std::fread(*block, 1, bytes, file) == bytes;
  if (file) std::fclose(file);
  if (!read) {
    FreeMemory(*block);
    *block = nullptr;
    return kMusicCannotLoad;
  }
  *size = static_cast<size_t>(bytes);
  return kMusicPlaying;
}

}  // namespace

void MusicInit() {
  MusicState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  ReleaseTune(state);
  state.device = kDeviceNone;
  state.rate = kDefaultRate;
  std::fill(std::begin(state.volumes), std::end(state.volumes), 255);
  state.speaker = {};
}

void MusicVolume(uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) {
  MusicState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  state.volumes[0] = v1;
  state.volumes[1] = v2;
  state.volumes[2] = v3;
  state.volumes[3] = v4;
  ApplyChannelVolumes(state);
}

void MusicStart(int& status, uint16_t device, uint16_t rate, uint8_t /*option*/, uint8_t repeat,
                const std::string& fileName) {
  MusicState& state = State();
  {
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.tune) {
      status = kMusicAlreadyPlaying;
      return;
    }
  }
  // The kit reads the low byte of the device word. "No sound" is a start that succeeds
  // and leaves nothing running, so the program may end without stopping it.
  const uint8_t deviceCode = static_cast<uint8_t>(device & 0xFF);
  if (deviceCode == kDeviceNone) {
    status = kMusicPlaying;
    return;
  }

  void* block = nullptr;
  size_t size = 0;
  int loaded = LoadIntoMemory(ResolveDosName(fileName), &block, &size);
  if (loaded != kMusicPlaying) {
    status = loaded;
    return;
  }
  openmpt_module_ext* tune = openmpt_module_ext_create_from_memory(
      block, size, openmpt_log_func_silent, nullptr, openmpt_error_func_ignore, nullptr, nullptr,
      nullptr, nullptr);
  if (!tune) {
    FreeMemory(block);
    status = kMusicCannotLoad;
    return;
  }
  openmpt_module* module = openmpt_module_ext_get_module(tune);
  openmpt_module_set_repeat_count(module, repeat == kRepeatForever ? -1 : 0);
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL,
                                  kMasterGainMillibel);
  // No dither: the devices quantise in their own way, and a tune sounds the same each time.
  openmpt_module_ctl_set_integer(module, "dither", 0);
  // The players of the day mixed at the card's rate by taking the nearest sample, with no
  // interpolation: that grain is part of how a tune sounded on a Sound Blaster at 10 kHz.
  openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);

  std::lock_guard<std::mutex> guard(state.lock);
  state.tune = tune;
  state.memoryBlock = block;
  state.device = deviceCode;
  state.rate = std::clamp(static_cast<int>(rate), kLowestRate, kHighestRate);
  state.speaker = {};
  ApplyChannelVolumes(state);
  status = kMusicPlaying;
}

void MusicStop() {
  MusicState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  ReleaseTune(state);
}

bool MusicPlaying() {
  MusicState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.tune != nullptr;
}

void RenderMusic(int16_t* out, int count) {
  if (count <= 0) return;
  MusicState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  std::fill(out, out + count, int16_t{0});
  if (!state.tune) return;
  openmpt_module* module = openmpt_module_ext_get_module(state.tune);
  // libopenmpt stops a read short where the tune wraps round to its start; a tune that has
  // come to its end (one that does not repeat) reads nothing more and leaves silence.
  size_t done = 0;
  while (done < static_cast<size_t>(count)) {
    size_t got = openmpt_module_read_mono(module, state.rate, count - done, out + done);
    if (got == 0) break;
    done += got;
  }
  if (state.device == kDevicePcSpeaker) {
    ShapeForSpeaker(state.speaker, state.rate, out, count);
  } else {
    ShapeForSoundBlaster(out, count);
  }
}

int MusicOutputRate() {
  MusicState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  return state.tune ? state.rate : kDefaultRate;
}

double MusicLength() {
  MusicState& state = State();
  std::lock_guard<std::mutex> guard(state.lock);
  if (!state.tune) return 0.0;
  return openmpt_module_get_duration_seconds(openmpt_module_ext_get_module(state.tune));
}

}  // namespace platform
