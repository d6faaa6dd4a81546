#pragma once

#include <optional>

namespace korbix {

/// A fader or knob that does not stand where its target does (the slider was moved with the mouse,
/// a key or an envelope since) takes the target only once it comes near the target's level or
/// passes it, so that touching it never makes the level jump.
class SoftTakeover {
 public:
  /// Within this much of the target's level (of a travel of 1) a fader takes it: a step this small
  /// is not heard as a jump, and four steps of a 7-bit fader are not skipped by a slow move.
  static constexpr double kNear = 0.03;

  /// Whether the fader, now at `value`, drives its target. `distance`: how far the levels it would
  /// give are from the target's now (the largest of them); `standsAt`: where in the fader's travel
  /// the target stands, to see the fader pass it between two messages; `untouched`: nothing else
  /// has moved the target since the fader last set it.
  bool follow(double value, double distance, double standsAt, bool untouched);

 private:
  std::optional<double> previous_;
  bool holding_ = false;
};

}  // namespace korbix
