/*
 * Turns a target time into a frame count measured from the origin and renders the engine up to it,
 * piece by piece. Asking for the next change does the reverse, from frames to milliseconds, and
 * moves nothing.
 */
#include "outputs/offline_output.h"

#include "engine/audio_engine.h"
#include "engine/audio_format.h"

namespace korbix {

OfflineOutput::OfflineOutput(AudioEngine& engine, Sink sink, int64_t originMs)
    : engine_(engine),
      sink_(std::move(sink)),
      originMs_(originMs),
      reachedMs_(originMs),
      buffer_(std::make_unique<float[]>(kPieceFrames * kChannels)) {}

OfflineOutput::~OfflineOutput() = default;

bool OfflineOutput::start() {
  running_ = true;
  return true;
}

void OfflineOutput::stop() {
  running_ = false;
}

std::optional<int64_t> OfflineOutput::nextChangeMs() const {
  if (!running_) return std::nullopt;
  const std::optional<SampleFrames> ahead = engine_.framesUntilChange();
  if (!ahead) return std::nullopt;
  // The first time whose frame target (see renderUntil) takes the render that far.
  const int64_t frame = frames_ + ahead->count();
  // Rounds down, so the loop steps up: frame 100 gives 2 ms, about 88 frames, and then 3 ms, about
  // 132.
  int64_t ms = frame * 1000 / kSampleRate;
  while (samplesInMs(ms).count() < frame) ++ms;
  return originMs_ + std::max(ms, reachedMs_ - originMs_ + 1);
}

void OfflineOutput::renderUntil(int64_t ms) {
  if (ms <= reachedMs_) return;
  reachedMs_ = ms;
  const int64_t target = samplesInMs(ms - originMs_).count();
  if (!running_) {
    // The skipped span counts as covered, so a later start does not render it belatedly.
    frames_ = target;
    return;
  }
  while (frames_ < target) {
    const int n = static_cast<int>(std::min<int64_t>(kPieceFrames, target - frames_));
    engine_.render(buffer_.get(), n);
    if (sink_) sink_(buffer_.get(), n);
    frames_ += n;
  }
}

}  // namespace korbix
