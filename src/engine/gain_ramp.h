#pragma once

namespace korbix {

/// A gain that glides to a new value instead of jumping: a step of the volume of a sounding voice
/// would otherwise click. Render thread only.
class GainRamp {
 public:
  /// About 1.5 ms at 44.1 kHz: long enough that a full-scale step does not click, short enough that
  /// the envelope's 1 ms volume writes and the set player's timing are not smeared.
  static constexpr int kRampFrames = 64;

  explicit GainRamp(float gain = 1.0f) : current_(gain), target_(gain) {}

  /// Jumps to `gain` at once (for a voice that is silent anyway).
  void snap(float gain) {
    current_ = target_ = gain;
    left_ = 0;
  }

  /// Starts gliding towards `gain` if it is a new target.
  void aim(float gain) {
    if (gain == target_) return;
    target_ = gain;
    step_ = (target_ - current_) / kRampFrames;
    left_ = kRampFrames;
  }

  /// Fills `out` with the gain of each of the next `frames` frames.
  void fill(float* out, int frames) {
    int i = 0;
    for (; i < frames && left_ > 0; ++i) {
      current_ = --left_ == 0 ? target_ : current_ + step_;
      out[i] = current_;
    }
    for (; i < frames; ++i) out[i] = current_;
  }

  bool steady() const { return left_ == 0; }
  float current() const { return current_; }

 private:
  float current_;
  float target_;
  float step_ = 0.0f;
  int left_ = 0;
};

}  // namespace korbix
