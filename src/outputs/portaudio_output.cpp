#include "outputs/portaudio_output.h"

#include <pa_linux_alsa.h>

#include <portaudio.h>
#include <soxr.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "engine/realtime_check.h"
#include "outputs/cue_ring.h"
#include "outputs/device_channels.h"
#include "outputs/realtime_priority.h"

namespace korbix {

namespace {

// The resampler pulls the mix in pieces of at most this many frames.
constexpr size_t kPullFrames = 1024;

// Quiet this long before the stream pauses: long enough that a user between two clicks, or the set
// player between two commands, does not pay for a restart every time.
constexpr double kPauseAfterQuietSeconds = 2.0;

// Callbacks of silence that a stream plays first when it starts again after a pause.
constexpr int64_t kStartSilenceBuffers = 1;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

/// ALSA's devices that are a sound server's rather than a sound card's.
bool isSoundServersDevice(const PaDeviceInfo& info) {
  const PaHostApiInfo* api = Pa_GetHostApiInfo(info.hostApi);
  if (api == nullptr || api->type != paALSA) return false;
  const std::string name = info.name;
  return name == "default" || name == "pulse" || name == "pipewire";
}

bool isStereoOutput(PaDeviceIndex index) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
  return info && info->maxOutputChannels >= 2;
}

// The device the options ask for, or paNoDevice with the reason.
PaDeviceIndex findDevice(const std::string& wanted, std::string* whyNot) {
  const PaDeviceIndex count = Pa_GetDeviceCount();
  if (wanted.empty()) {
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice || !isStereoOutput(device)) {
      *whyNot = count > 0 ? "there is no default sound output device" : "there is no sound device";
      return paNoDevice;
    }
    return device;
  }
  int number = -1;
  const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
  if (error == std::errc() && end == wanted.data() + wanted.size()) {
    if (number < 0 || number >= count || !isStereoOutput(number)) {
      *whyNot = "there is no sound output device number " + wanted;
      return paNoDevice;
    }
    return number;
  }
  PaDeviceIndex partial = paNoDevice;
  int partials = 0;
  for (PaDeviceIndex i = 0; i < count; ++i) {
    if (!isStereoOutput(i)) continue;
    const std::string name = Pa_GetDeviceInfo(i)->name;
    if (name == wanted) return i;
    if (lower(name).find(lower(wanted)) != std::string::npos) {
      partial = i;
      ++partials;
    }
  }
  if (partials == 1) return partial;
  *whyNot = partials == 0 ? "there is no sound output device called \"" + wanted + "\""
                          : "more than one sound output device is called \"" + wanted + "\"";
  return paNoDevice;
}

}  // namespace

struct PortAudioOutput::Callbacks {
  // Real-time: PortAudio's callback thread. Only the engine's render and the resampler run here.
  static int play(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo* time,
                  PaStreamCallbackFlags flags, void* user) {
    auto* self = static_cast<PortAudioOutput*>(user);
    auto* out = static_cast<float*>(output);
    // The first callback says what priority its thread got: one system call, once.
    if (self->callbacks_.fetch_add(1, std::memory_order_relaxed) == 0)
      self->callbackRealtime_.store(runsRealtime() ? 1 : 0, std::memory_order_release);
    self->noteOutputTime(time, frames);
    if (flags & paOutputUnderflow) self->deviceUnderflows_.fetch_add(1, std::memory_order_relaxed);
    if (self->startSilence_ > 0) {
      // Just started again: the sound server may skip the first frames it is given, so let that
      // be silence, counted as time that passed.
      std::memset(out, 0, frames * static_cast<size_t>(self->channels_) * sizeof(float));
      self->startSilence_ -= static_cast<int64_t>(frames);
      self->engine_.passQuietFrames(
          SampleFrames(static_cast<int64_t>(static_cast<double>(frames) * kSampleRate / self->deviceRate_)));
      return paContinue;
    }
    // A command that came before this render is taken up by it: the quiet starts over.
    if (self->woken_.exchange(false, std::memory_order_acq_rel)) self->quietFrames_ = 0;
    if (!self->resampler_) {
      self->renderPiece(out, static_cast<int>(frames));
    } else {
      // The resampler allocates only while its internal buffers grow to their working size, in the
      // first callbacks; from then on this is allocation-free.
      const size_t made = soxr_output(self->resampler_, out, frames);
      const size_t channels = static_cast<size_t>(self->channels_);
      if (made < frames) std::memset(out + made * channels, 0, (frames - made) * channels * sizeof(float));
    }
    self->noteQuiet(frames);
    return paContinue;
  }

  static size_t pull(void* user, soxr_in_t* data, size_t requested) {
    auto* self = static_cast<PortAudioOutput*>(user);
    const size_t n = std::clamp<size_t>(requested, 1, kPullFrames);
    self->renderPiece(self->pullBuffer_.get(), static_cast<int>(n));
    *data = self->pullBuffer_.get();
    return n;
  }
};

void PortAudioOutput::noteOutputTime(const PaStreamCallbackTimeInfo* time, unsigned long frames) {
  if (!time || time->outputBufferDacTime <= 0) return;  // a host that cannot tell
  const double dac = time->outputBufferDacTime;
  if (firstCallbackOutputTime_ < 0) firstCallbackOutputTime_ = dac;
  // A sound server may take most of a second to start consuming a new stream, and meanwhile its
  // output times are guesses; the timeline starts once the stream has surely settled.
  if (dac - firstCallbackOutputTime_ < kTimelineSettleSeconds) return;
  if (firstOutputTime_.load(std::memory_order_relaxed) < 0) firstOutputTime_.store(dac, std::memory_order_release);
  lastOutputEnd_.store(dac + static_cast<double>(frames) / deviceRate_, std::memory_order_relaxed);
  framesHandedOut_.fetch_add(frames, std::memory_order_relaxed);
}

void PortAudioOutput::interleaveCue(const float* master, const float* cue, float* out, int frames) {
  for (int i = 0; i < frames; ++i) {
    out[4 * i] = master[2 * i];
    out[4 * i + 1] = master[2 * i + 1];
    out[4 * i + 2] = cue[2 * i];
    out[4 * i + 3] = cue[2 * i + 1];
  }
}

void PortAudioOutput::renderPiece(float* out, int frames) {
  if (cueChannels()) {
    renderWithCue(out, frames);
    return;
  }
  if (cueRing_ == nullptr) {
    engine_.render(out, frames);
    return;
  }
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, static_cast<int>(kPullFrames));
    engine_.render(out + static_cast<ptrdiff_t>(done) * kChannels, cuePiece_.get(), n);
    cueRing_->push(cuePiece_.get(), static_cast<size_t>(n));
    done += n;
  }
}

void PortAudioOutput::setCueRing(CueRing* ring) {
  if (!cuePiece_) cuePiece_ = std::make_unique<float[]>(kPullFrames * kChannels);
  cueRing_ = ring;
}

int PortAudioOutput::findOutputDevice(const std::string& wanted, std::string* whyNot) {
  const PaDeviceIndex device = findDevice(wanted, whyNot);
  return device == paNoDevice ? -1 : device;
}

void PortAudioOutput::renderWithCue(float* out, int frames) {
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, static_cast<int>(kPullFrames));
    engine_.render(masterPiece_.get(), cuePiece_.get(), n);
    interleaveCue(masterPiece_.get(), cuePiece_.get(), out + static_cast<ptrdiff_t>(done) * kCueChannelCount,
                  n);
    done += n;
  }
}

PortAudioOutput::PortAudioOutput(AudioEngine& engine, std::unique_ptr<PortAudioSession> session)
    : engine_(engine), session_(std::move(session)) {}

std::unique_ptr<PortAudioOutput> PortAudioOutput::open(AudioEngine& engine, const PortAudioOptions& options,
                                                       std::string* whyNot) {
  std::string reason;
  auto session = std::make_unique<PortAudioSession>();
  if (!session->ok()) {
    if (whyNot) *whyNot = "the sound system cannot start (" + session->error() + ")";
    return nullptr;
  }
  const PaDeviceIndex device = findDevice(options.device, &reason);
  std::unique_ptr<PortAudioOutput> output(new PortAudioOutput(engine, std::move(session)));
  const int framesPerBuffer = options.framesPerBuffer > 0 ? options.framesPerBuffer : 512;
  if (options.cueChannels) {
    output->channels_ = kCueChannelCount;
    output->masterPiece_ = std::make_unique<float[]>(kPullFrames * kChannels);
    output->cuePiece_ = std::make_unique<float[]>(kPullFrames * kChannels);
  }
  if (device == paNoDevice || !output->openStream(device, options.deviceRate, framesPerBuffer, &reason)) {
    if (whyNot) *whyNot = reason;
    return nullptr;
  }
  output->framesPerBuffer_ = framesPerBuffer;
  output->realtime_ = options.realtimePriority;
  output->pauseAfterFrames_ = options.pauseAfterQuietFrames != 0
                                  ? options.pauseAfterQuietFrames
                                  : static_cast<int64_t>(kPauseAfterQuietSeconds * output->deviceRate_);
  // Started again, a stream through ALSA's plugin of a sound server has its audio queued behind what
  // the server mixed ahead meanwhile (up to two seconds, with a recorder at its default latency on
  // the server): it keeps running, quiet or not.
  if (isSoundServersDevice(*Pa_GetDeviceInfo(device))) output->pauseAfterFrames_ = -1;
  return output;
}

bool PortAudioOutput::openStream(int device, double rate, int framesPerBuffer, std::string* whyNot) {
  const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
  PaStreamParameters params{};
  params.device = device;
  params.channelCount = channels_;
  params.sampleFormat = paFloat32;
  // At least two buffers of latency, so a callback that comes a little late still finds room.
  params.suggestedLatency = std::max(info->defaultLowOutputLatency, 2.0 * framesPerBuffer / kSampleRate);
  if (rate <= 0) {
    rate = Pa_IsFormatSupported(nullptr, &params, kSampleRate) == paFormatIsSupported
               ? kSampleRate
               : info->defaultSampleRate;
  }
  deviceRate_ = rate;
  const std::string label = std::string(Pa_GetHostApiInfo(info->hostApi)->name) + ": " + info->name;
  if (channels_ > kChannels) {
    // Channels the device does not have would be mixed into those it has: the cue into the master.
    const int playable = playableOutputChannels(device);
    if (playable < channels_) {
      *whyNot = "the sound device " + label + " has " + std::to_string(playable) +
                (playable == 1 ? " channel" : " channels") + ", no channels 3 and 4";
      return false;
    }
  }

  if (rate != kSampleRate) {
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);  // no worker threads in a callback
    resampler_ =
        soxr_create(kSampleRate, rate, static_cast<unsigned>(channels_), &error, &io, &quality, &runtime);
    if (!resampler_) {
      *whyNot = "the sound cannot be resampled for " + label + " (" + error + ")";
      return false;
    }
    pullBuffer_ = std::make_unique<float[]>(kPullFrames * static_cast<size_t>(channels_));
    soxr_set_input_fn(resampler_, &Callbacks::pull, this, kPullFrames);
  }

  const PaError error =
      Pa_OpenStream(&stream_, nullptr, &params, rate, static_cast<unsigned long>(framesPerBuffer), paNoFlag,
                    &Callbacks::play, this);
  if (error != paNoError) {
    stream_ = nullptr;
    *whyNot = "the sound device " + label + " cannot be opened (" + Pa_GetErrorText(error) + ")";
    return false;
  }
  // ALSA's callback thread runs at normal priority unless asked; under load it then waits longer
  // than a buffer lasts. (PortAudio falls back to normal priority where the system refuses.)
  if (realtime_ && Pa_GetHostApiInfo(info->hostApi)->type == paALSA) PaAlsa_EnableRealtimeScheduling(stream_, 1);
  name_ = label;
  if (rate != kSampleRate) name_ += " at " + std::to_string(static_cast<int>(rate)) + " Hz";
  if (cueChannels()) name_ += ", headphones on channels 3 and 4";
  return true;
}

PortAudioOutput::~PortAudioOutput() {
  stop();
  if (stream_) Pa_CloseStream(stream_);
  if (resampler_) soxr_delete(resampler_);
}

bool PortAudioOutput::start() {
  rtCheckMayBlock("PortAudioOutput::start");
  if (running_) return true;
  if (!stream_) return false;
  quietFrames_ = 0;
  pauseAsked_ = false;
  woken_.store(false);
  pauseWanted_.store(false);
  engine_.setWakeUp([this] { wakeUp(); });
  engine_.setRendering(true);
  if (Pa_StartStream(stream_) != paNoError) {
    engine_.setRendering(false);
    engine_.setWakeUp({});
    return false;
  }
  running_ = true;
  quit_ = false;
  if (pauseAfterFrames_ > 0) control_ = std::thread([this] { runControl(); });
  return true;
}

PortAudioOutput::DeviceTimeline PortAudioOutput::deviceTimeline() const {
  const double first = firstOutputTime_.load(std::memory_order_acquire);
  if (first < 0) return {};
  return {first, lastOutputEnd_.load(std::memory_order_relaxed), framesHandedOut_.load(std::memory_order_relaxed)};
}

void PortAudioOutput::stop() {
  rtCheckMayBlock("PortAudioOutput::stop");  // waits for the last callback to return
  if (!running_) return;
  if (control_.joinable()) {
    {
      std::lock_guard lock(controlMutex_);
      quit_ = true;
    }
    controlSignal_.release();
    control_.join();
  }
  if (!paused_.load()) Pa_StopStream(stream_);  // returns once the last callback has finished
  paused_.store(false, std::memory_order_release);
  engine_.setRendering(false);
  engine_.setWakeUp({});
  running_ = false;
}

void PortAudioOutput::wakeUp() {
  // On the thread that posts the command: a flag and a signal, never the stream's start itself.
  // Both sides store, then look at the other's flag (sequentially consistent): either this sees the
  // pause and signals, or the pause sees the flag and starts the stream again itself.
  woken_.store(true);
  if (paused_.load()) controlSignal_.release();
}

void PortAudioOutput::noteQuiet(unsigned long deviceFrames) {
  if (!engine_.quiet()) {
    quietFrames_ = 0;
    pauseAsked_ = false;
    return;
  }
  quietFrames_ += static_cast<int64_t>(deviceFrames);
  if (pauseAsked_ || pauseAfterFrames_ <= 0 || quietFrames_ < pauseAfterFrames_) return;
  pauseAsked_ = true;
  pauseWanted_.store(true, std::memory_order_release);
  controlSignal_.release();  // lock-free: an atomic and a futex wake
}

void PortAudioOutput::runControl() {
  for (;;) {
    controlSignal_.acquire();
    std::lock_guard lock(controlMutex_);
    if (quit_) return;
    if (paused_.load(std::memory_order_relaxed)) {
      if (woken_.load(std::memory_order_acquire)) resumeStream();
    } else if (pauseWanted_.exchange(false, std::memory_order_acq_rel)) {
      pauseStream();
    }
  }
}

void PortAudioOutput::pauseStream() {
  // The device still holds a latency's worth of rendered silence; Pa_StopStream plays it out, so
  // the time counted as passed starts when the device has really gone quiet.
  Pa_StopStream(stream_);
  pausedSince_ = std::chrono::steady_clock::now();
  paused_.store(true);
  pauses_.fetch_add(1, std::memory_order_relaxed);
  // A command that came after the last callback found no render to take it up, or one that came
  // while the pause was on its way and made the engine sound again: play on at once.
  if (woken_.load() || !engine_.quiet() || quietFrames_ < pauseAfterFrames_) resumeStream();
}

void PortAudioOutput::resumeStream() {
  const auto slept = std::chrono::steady_clock::now() - pausedSince_;
  // No callback runs now, so this thread stands in for the render thread.
  engine_.passQuietFrames(
      samplesInMicroseconds(std::chrono::duration_cast<std::chrono::microseconds>(slept).count()));
  quietFrames_ = 0;
  pauseAsked_ = false;
  startSilence_ = kStartSilenceBuffers * framesPerBuffer_;
  if (Pa_StartStream(stream_) != paNoError) return;  // still paused: the next command tries again
  paused_.store(false, std::memory_order_release);
}

}  // namespace korbix
