#pragma once

#include <cmath>

#include "engine/audio_format.h"

namespace korbix {

/// A gain that glides to a new value along a raised-cosine curve, slowly enough that a step a user
/// makes at once (a cue send switched on or off, a level or blend jumped across its range) is
/// heard as a quick fade, never as a tick. GainRamp's straight 1.5 ms is right for the channel
/// volumes, which an envelope writes every millisecond and which must follow it closely; a step of
/// a tone through it still spreads energy an octave and more above the tone. The curve starts and
/// ends flat, so its spectrum falls off far faster than a straight line's. Render thread only.
class GainGlide {
 public:
  /// 12 ms: a step of a full-scale tone stays below the 16-bit floor above two octaves up, and a
  /// switch still answers at once to the ear.
  static constexpr int kGlideFrames = 12 * kSampleRate / 1000;

  explicit GainGlide(float gain = 1.0f) : current_(gain), from_(gain), target_(gain) {}

  /// Jumps to `gain` at once (for a voice that is silent anyway).
  void snap(float gain) {
    current_ = from_ = target_ = gain;
    done_ = kGlideFrames;
  }

  /// Starts gliding from where the gain is now towards `gain`, if it is a new target.
  void aim(float gain) {
    if (gain == target_) return;
    from_ = current_;
    target_ = gain;
    done_ = 0;
  }

  /// Fills `out` with the gain of each of the next `frames` frames.
  void fill(float* out, int frames) {
    int i = 0;
    for (; i < frames && done_ < kGlideFrames; ++i) {
      ++done_;
      const double shape = 0.5 - 0.5 * std::cos(kPi * done_ / kGlideFrames);
      current_ = done_ == kGlideFrames ? target_ : from_ + (target_ - from_) * static_cast<float>(shape);
      out[i] = current_;
    }
    for (; i < frames; ++i) out[i] = current_;
  }

  bool steady() const { return done_ == kGlideFrames; }
  float current() const { return current_; }

 private:
  static constexpr double kPi = 3.14159265358979323846;

  float current_;
  float from_;
  float target_;
  int done_ = kGlideFrames;
};

}  // namespace korbix
