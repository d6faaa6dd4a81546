#pragma once

#include <algorithm>

namespace korbix {

/// Keeps the headphone device, which runs on its own crystal, fed from the master's clock: the
/// resampler takes a little more of the cue stream per device frame while more of it waits than the
/// target, a little less while less does. So neither device's clock ever gains on the other: the
/// wait stays near the target however long the two run. Pure arithmetic, for the device's callback.
class DriftControl {
 public:
  /// Crystals differ by some hundred parts per million; the correction never goes further than this.
  static constexpr double kMostCorrection = 0.002;

  /// `nominalRatio`: stream frames per device frame if both clocks were exact (44100 / device rate).
  /// `targetFill`: the frames that should wait between the two callbacks.
  DriftControl(double nominalRatio, double targetFill)
      : nominal_(nominalRatio), target_(targetFill), smoothed_(targetFill) {}

  /// The ratio for the next callback, from the frames waiting at its start.
  double update(double fill) {
    // The fill jumps by a whole callback of either side; its mean is what tells the clocks apart.
    smoothed_ += kSmoothing * (fill - smoothed_);
    const double error = (smoothed_ - target_) / target_;
    integral_ = std::clamp(integral_ + kIntegralGain * error, -kMostCorrection, kMostCorrection);
    const double correction =
        std::clamp(kProportionalGain * error + integral_, -kMostCorrection, kMostCorrection);
    return nominal_ * (1.0 + correction);
  }

 private:
  static constexpr double kSmoothing = 0.01;
  static constexpr double kProportionalGain = 0.002;
  static constexpr double kIntegralGain = 0.000002;

  double nominal_;
  double target_;
  double smoothed_;
  double integral_ = 0.0;
};

}  // namespace korbix
