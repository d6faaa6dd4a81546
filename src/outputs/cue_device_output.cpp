#include "outputs/cue_device_output.h"

#include <portaudio.h>
#include <soxr.h>

#include <algorithm>
#include <cstring>

#include "engine/audio_format.h"
#include "engine/realtime_check.h"
#include "outputs/portaudio_output.h"

namespace korbix {

namespace {

// The resampler takes the cue stream in pieces of at most this many frames.
constexpr size_t kPullFrames = 1024;
// The variable-rate resampler is made for ratios up to this.
constexpr double kMostRatio = 2.0;

}  // namespace

size_t CueDeviceOutput::targetFill(int framesPerBuffer) {
  // A callback of either side and a piece of the resampler's read-ahead, twice over for callbacks
  // that come late: 4096 frames (93 ms) at 512 frames a callback.
  const size_t needed = 4 * static_cast<size_t>(framesPerBuffer) + 2 * kPullFrames;
  return std::max<size_t>(4096, needed);
}

struct CueDeviceOutput::Callbacks {
  // Real-time: the headphone device's callback thread.
  static int play(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                  PaStreamCallbackFlags, void* user) {
    auto* self = static_cast<CueDeviceOutput*>(user);
    auto* out = static_cast<float*>(output);
    self->callbacks_.fetch_add(1, std::memory_order_relaxed);
    const double ratio = self->drift_.next(self->ring_, frames);
    if (ratio <= 0) {
      // Waiting for the target, or the master is paused: silence, and the stream is left waiting.
      std::memset(out, 0, frames * kChannels * sizeof(float));
      return paContinue;
    }
    // The ratio glides over this callback: its steps are parts per million, but never a jump.
    soxr_set_io_ratio(self->resampler_, ratio, frames);
    const size_t made = soxr_output(self->resampler_, out, frames);
    if (made < frames) std::memset(out + made * kChannels, 0, (frames - made) * kChannels * sizeof(float));
    return paContinue;
  }

  static size_t pull(void* user, soxr_in_t* data, size_t requested) {
    auto* self = static_cast<CueDeviceOutput*>(user);
    const size_t n = std::clamp<size_t>(requested, 1, kPullFrames);
    float* buffer = self->pullBuffer_.get();
    const size_t got = self->ring_.pop(buffer, n);
    if (got < n) {
      // Ran dry, which the drift control's reserve should prevent: silence in its place, counted.
      std::memset(buffer + got * kChannels, 0, (n - got) * kChannels * sizeof(float));
      self->starved_.fetch_add(n - got, std::memory_order_relaxed);
      self->drift_.noteStarved(n - got);
    }
    *data = buffer;
    return n;
  }
};

CueDeviceOutput::CueDeviceOutput(std::unique_ptr<PortAudioSession> session, double deviceRate,
                                 size_t targetFill)
    : session_(std::move(session)),
      // Room for eight times the target (0.74 s at 512 frames a callback): a dropout of the device
      // shorter than that is taken up without a frame lost.
      ring_(8 * targetFill, static_cast<double>(targetFill)),
      drift_(kSampleRate / deviceRate, static_cast<double>(targetFill), deviceRate, kPullFrames),
      pullBuffer_(std::make_unique<float[]>(kPullFrames * kChannels)),
      deviceRate_(deviceRate) {}

std::unique_ptr<CueDeviceOutput> CueDeviceOutput::open(const std::string& device, int framesPerBuffer,
                                                       std::string* whyNot) {
  auto session = std::make_unique<PortAudioSession>();
  if (!session->ok()) {
    *whyNot = "the sound system cannot start (" + session->error() + ")";
    return nullptr;
  }
  const int index = PortAudioOutput::findOutputDevice(device, whyNot);
  if (index < 0) return nullptr;
  const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
  PaStreamParameters params{};
  params.device = index;
  params.channelCount = kChannels;
  params.sampleFormat = paFloat32;
  const double rate = Pa_IsFormatSupported(nullptr, &params, kSampleRate) == paFormatIsSupported
                          ? double{kSampleRate}
                          : info->defaultSampleRate;
  const int block = framesPerBuffer > 0 ? framesPerBuffer : 512;
  std::unique_ptr<CueDeviceOutput> output(new CueDeviceOutput(std::move(session), rate, targetFill(block)));
  if (!output->openStream(index, block, whyNot)) return nullptr;
  return output;
}

bool CueDeviceOutput::openStream(int device, int framesPerBuffer, std::string* whyNot) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
  const std::string label = std::string(Pa_GetHostApiInfo(info->hostApi)->name) + ": " + info->name;
  soxr_error_t error = nullptr;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  // Even at the same nominal rate the two crystals differ: always the variable-rate resampler.
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, SOXR_VR);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);  // no worker threads in a callback
  resampler_ = soxr_create(kMostRatio, 1.0, kChannels, &error, &io, &quality, &runtime);
  if (!resampler_) {
    *whyNot = "the headphones' sound cannot be resampled for " + label + " (" + error + ")";
    return false;
  }
  soxr_set_io_ratio(resampler_, kSampleRate / deviceRate_, 0);
  soxr_set_input_fn(resampler_, &Callbacks::pull, this, kPullFrames);

  PaStreamParameters params{};
  params.device = device;
  params.channelCount = kChannels;
  params.sampleFormat = paFloat32;
  params.suggestedLatency = std::max(info->defaultLowOutputLatency, 2.0 * framesPerBuffer / deviceRate_);
  const PaError opened =
      Pa_OpenStream(&stream_, nullptr, &params, deviceRate_, static_cast<unsigned long>(framesPerBuffer),
                    paNoFlag, &Callbacks::play, this);
  if (opened != paNoError) {
    stream_ = nullptr;
    *whyNot = "the sound device " + label + " cannot be opened (" + Pa_GetErrorText(opened) + ")";
    return false;
  }
  name_ = label;
  if (deviceRate_ != kSampleRate) name_ += " at " + std::to_string(static_cast<int>(deviceRate_)) + " Hz";
  return true;
}

CueDeviceOutput::~CueDeviceOutput() {
  stop();
  if (stream_) Pa_CloseStream(stream_);
  if (resampler_) soxr_delete(resampler_);
}

bool CueDeviceOutput::start() {
  rtCheckMayBlock("CueDeviceOutput::start");
  if (running_) return true;
  if (!stream_ || Pa_StartStream(stream_) != paNoError) return false;
  running_ = true;
  return true;
}

void CueDeviceOutput::stop() {
  rtCheckMayBlock("CueDeviceOutput::stop");
  if (!running_) return;
  Pa_StopStream(stream_);
  running_ = false;
}

}  // namespace korbix
