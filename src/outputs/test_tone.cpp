/*
 * Plays a sine tone through a PortAudio stream of its own. play() settles the device, channels,
 * rate and length, then starts the stream; from there the callback computes each sample from the
 * running frame count, which playing() compares with the length. That count is the one member the
 * callback writes. The others it reads without a lock, so play() ends any earlier stream before
 * changing them.
 */
#include "outputs/test_tone.h"

#include <portaudio.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "outputs/portaudio_output.h"

namespace korbix {

namespace {
constexpr double kLevel = 0.125;       // -18 dBFS: heard clearly, never loud
constexpr double kFadeSeconds = 0.02;  // long enough that neither end clicks
}  // namespace

struct TestTone::Callbacks {
  // Real-time: PortAudio's callback thread. Writes the tone into its pair, silence elsewhere.
  static int play(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                  PaStreamCallbackFlags, void* user) {
    auto* tone = static_cast<TestTone*>(user);
    auto* out = static_cast<float*>(output);
    int64_t played = tone->played_.load(std::memory_order_relaxed);
    for (unsigned long i = 0; i < frames; ++i, ++played) {
      // Past the end the rest of the buffer is silence: of 44100 frames in buffers of 512, the
      // 87th holds 68 of tone and 444 of zeros.
      const float sample = played < tone->frames_ ? sampleAt(played, tone->frames_, tone->rate_) : 0.0f;
      for (int c = 0; c < tone->channels_; ++c)
        out[i * static_cast<unsigned long>(tone->channels_) + static_cast<unsigned long>(c)] =
            c == tone->firstChannel_ || c == tone->firstChannel_ + 1 ? sample : 0.0f;
    }
    tone->played_.store(played, std::memory_order_release);
    // paComplete lets the buffers already handed over play out; the stream stays open until stop()
    // closes it.
    return played >= tone->frames_ ? paComplete : paContinue;
  }
};

TestTone::TestTone() = default;

TestTone::~TestTone() {
  stop();
}

float TestTone::sampleAt(int64_t frame, int64_t frames, double rate) {
  const double t = static_cast<double>(frame) / rate;
  // The nearer end sets the gain. At 44100 Hz a fade lasts 882 frames, so frame 441 and the one
  // 441 before the end both get half of kLevel.
  const double fade =
      std::min({1.0, t / kFadeSeconds, static_cast<double>(frames - frame) / rate / kFadeSeconds});
  return static_cast<float>(kLevel * std::max(0.0, fade) * std::sin(2.0 * std::numbers::pi * kHz * t));
}

bool TestTone::play(const std::string& device, int firstChannel, std::string& whyNot) {
  stop();
  session_ = std::make_unique<PortAudioSession>();
  if (!session_->ok()) {
    whyNot = "the sound system cannot start (" + session_->error() + ")";
    return false;
  }
  const int index = PortAudioOutput::findOutputDevice(device, &whyNot);
  if (index < 0) return false;
  const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
  // The stream opens every channel up to the pair: firstChannel 2 needs four, the first two kept
  // silent.
  channels_ = std::max(2, firstChannel + 2);
  if (info->maxOutputChannels < channels_) {
    whyNot = std::string(info->name) + " has " + std::to_string(info->maxOutputChannels) + " channels, not " +
             std::to_string(channels_);
    return false;
  }
  firstChannel_ = firstChannel;
  rate_ = info->defaultSampleRate > 0 ? info->defaultSampleRate : 44100.0;
  frames_ = static_cast<int64_t>(kSeconds * rate_);
  // Reset before the start, as the callback may run before Pa_StartStream returns.
  played_.store(0, std::memory_order_relaxed);
  PaStreamParameters parameters{};
  parameters.device = index;
  parameters.channelCount = channels_;
  parameters.sampleFormat = paFloat32;
  parameters.suggestedLatency = info->defaultHighOutputLatency;
  PaError error = Pa_OpenStream(&stream_, nullptr, &parameters, rate_, paFramesPerBufferUnspecified, paNoFlag,
                                &Callbacks::play, this);
  if (error == paNoError) error = Pa_StartStream(stream_);
  if (error != paNoError) {
    whyNot = std::string(info->name) + ": " + Pa_GetErrorText(error);
    // Also closes a stream that opened but did not start.
    stop();
    return false;
  }
  return true;
}

bool TestTone::playing() const {
  return stream_ != nullptr && played_.load(std::memory_order_acquire) < frames_;
}

// The stream is closed before the session it runs in is released. Harmless when nothing is open.
void TestTone::stop() {
  if (stream_ != nullptr) {
    Pa_AbortStream(stream_);
    Pa_CloseStream(stream_);
    stream_ = nullptr;
  }
  session_.reset();
}

}  // namespace korbix
