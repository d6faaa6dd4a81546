#include "engine/voice_stretch.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>

#include "engine/audio_format.h"
#include "engine/realtime_check.h"

namespace korbix {

namespace {

using RubberBand::RubberBandStretcher;

constexpr float kToUnit = 1.0f / 32768.0f;
constexpr float kFromUnit = 32768.0f;
// The most frames one call hands the stretcher, or takes from it.
constexpr int kChunkFrames = 4096;

RubberBandStretcher::Options optionsOf(VoiceStretch::Engine engine) {
  // One thread: the render thread, which must never wait for another.
  RubberBandStretcher::Options options =
      RubberBandStretcher::OptionProcessRealTime | RubberBandStretcher::OptionThreadingNever;
  if (engine == VoiceStretch::Engine::finer) return options | RubberBandStretcher::OptionEngineFiner;
  // R2's crisp transients reset phases where a held tone has none to reset, and pull it off its
  // pitch by a fifth of a semitone; mixed keeps the tone and the kicks' attack.
  return options | RubberBandStretcher::OptionEngineFaster | RubberBandStretcher::OptionTransientsMixed;
}

}  // namespace

VoiceStretch::VoiceStretch(Engine engine)
    : engine_(engine),
      stretcher_(std::make_unique<RubberBandStretcher>(kSampleRate, kChannels, optionsOf(engine))),
      left_(std::make_unique<float[]>(kChunkFrames)),
      right_(std::make_unique<float[]>(kChunkFrames)),
      ready_(std::make_unique<float[]>(static_cast<size_t>(kReadyCapacity) * kChannels)) {
  rtCheckMayBlock("VoiceStretch::VoiceStretch");
  stretcher_->setMaxProcessSize(kChunkFrames);
  pad_ = static_cast<int>(std::min<size_t>(stretcher_->getPreferredStartPad(), kChunkFrames));
  warmUp();
}

void VoiceStretch::warmUp() {
  // R2 makes some of its buffers the first time it meets a ratio of a new range; measured, a sweep
  // of the whole range leaves nothing to make later, in the render callback.
  std::fill_n(left_.get(), kChunkFrames, 0.0f);
  std::fill_n(right_.get(), kChunkFrames, 0.0f);
  const float* const in[] = {left_.get(), right_.get()};
  float* const out[] = {left_.get(), right_.get()};
  constexpr int kSteps = 10;
  for (int step = 0; step <= kSteps; ++step) {
    const double ratio = kSlowestRatio + (kFastestRatio - kSlowestRatio) * step / kSteps;
    stretcher_->setTimeRatio(1.0 / ratio);
    for (int block = 0; block < 8; ++block) {
      stretcher_->process(in, kBlockFrames, false);
      while (stretcher_->available() > 0)
        stretcher_->retrieve(out, std::min<size_t>(static_cast<size_t>(stretcher_->available()), kChunkFrames));
    }
  }
  stretcher_->reset();
}

VoiceStretch::~VoiceStretch() = default;

void VoiceStretch::begin(const float* past, double ratio) {
  stretcher_->reset();
  stretcher_->setTimeRatio(1.0 / ratio);
  readyStart_ = 0;
  readyFrames_ = 0;
  // Asked before the first process(), as the library's real-time mode wants it.
  toDrop_ = static_cast<int64_t>(stretcher_->getStartDelay());
  feedPlanar(past, pad_);
  gather();
}

void VoiceStretch::feed(const float* block, double ratio) {
  stretcher_->setTimeRatio(1.0 / ratio);
  feedPlanar(block, kBlockFrames);
  gather();
}

void VoiceStretch::feedPlanar(const float* interleaved, int64_t frames) {
  for (int64_t i = 0; i < frames; ++i) {
    left_[i] = interleaved[2 * i] * kToUnit;
    right_[i] = interleaved[2 * i + 1] * kToUnit;
  }
  const float* const channels[] = {left_.get(), right_.get()};
  stretcher_->process(channels, static_cast<size_t>(frames), false);
}

void VoiceStretch::gather() {
  float* const channels[] = {left_.get(), right_.get()};
  for (;;) {
    const int available = stretcher_->available();
    if (available <= 0) return;
    const int64_t room = kReadyCapacity - readyFrames_;
    const int64_t n = std::min<int64_t>({available, kChunkFrames, toDrop_ + room});
    if (n <= 0) return;  // full: the rest waits in the stretcher
    const auto got = static_cast<int64_t>(stretcher_->retrieve(channels, static_cast<size_t>(n)));
    int64_t from = std::min(got, toDrop_);
    toDrop_ -= from;
    for (; from < got; ++from) {
      const int64_t at = (readyStart_ + readyFrames_) % kReadyCapacity;
      ready_[2 * at] = left_[from] * kFromUnit;
      ready_[2 * at + 1] = right_[from] * kFromUnit;
      ++readyFrames_;
    }
    if (got < n) return;
  }
}

int64_t VoiceStretch::take(float* out, int64_t frames) {
  const int64_t n = std::min(frames, readyFrames_);
  for (int64_t i = 0; i < n; ++i) {
    const int64_t at = (readyStart_ + i) % kReadyCapacity;
    out[2 * i] = ready_[2 * at];
    out[2 * i + 1] = ready_[2 * at + 1];
  }
  readyStart_ = (readyStart_ + n) % kReadyCapacity;
  readyFrames_ -= n;
  gather();  // what waited in the stretcher for room
  return n;
}

}  // namespace korbix
