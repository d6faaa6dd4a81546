#pragma once

#include <cstdint>
#include <vector>

#include "cdtime/positions.h"
#include "engine/audio_engine.h"
#include "engine/audio_format.h"

namespace korbix::test {

/// An output on the simulated clock that, like the real-time ones, leaves a quiet engine alone and
/// tells it afterwards how much time went by (AudioEngine::passQuietFrames). It tells it either as
/// the quiet goes by, block by block (a stream that runs on and skips the render), or all at once
/// when it is woken (a stream or thread that stopped and starts again). Woken by the engine's
/// wake-up, it renders a block whatever the engine says. Drive it from a SimClock step listener
/// (renderUntil); the frame count follows samplesInMs() of the time, so steps never drift.
class QuietSkippingOutput {
 public:
  enum class Quiet { toldAsItGoes, toldWhenWoken };

  QuietSkippingOutput(AudioEngine& engine, Quiet quiet) : engine_(engine), quiet_(quiet) {
    engine_.setWakeUp([this] { woken_ = true; });
  }
  ~QuietSkippingOutput() { engine_.setWakeUp({}); }
  QuietSkippingOutput(const QuietSkippingOutput&) = delete;
  QuietSkippingOutput& operator=(const QuietSkippingOutput&) = delete;

  void renderUntil(int64_t ms) {
    const int64_t target = samplesInMs(ms).count();
    while (frames_ < target) {
      const int n = static_cast<int>(std::min<int64_t>(kBlockFrames, target - frames_));
      if (leftAlone()) {
        if (quiet_ == Quiet::toldAsItGoes)
          engine_.passQuietFrames(SampleFrames(n));
        else
          untold_ += n;
        ++skipped_;
      } else {
        woken_ = false;
        engine_.passQuietFrames(SampleFrames(untold_));
        untold_ = 0;
        buffer_.resize(static_cast<size_t>(n) * kChannels);
        engine_.render(buffer_.data(), n);
      }
      frames_ += n;
    }
  }

  /// Blocks left without a render so far: proof that the quiet was really skipped.
  int64_t skippedBlocks() const { return skipped_; }

 private:
  static constexpr int kBlockFrames = 441;

  bool leftAlone() const {
    // A synchronous engine takes up its commands at once, without a wake: its voices tell.
    return !woken_ && engine_.quiet() && !engine_.status(0).playing && !engine_.status(1).playing;
  }

  AudioEngine& engine_;
  const Quiet quiet_;
  bool woken_ = false;
  int64_t frames_ = 0;
  int64_t untold_ = 0;
  int64_t skipped_ = 0;
  std::vector<float> buffer_;
};

}  // namespace korbix::test
