#include "controller/soft_takeover.h"

namespace korbix {

bool SoftTakeover::follow(double value, double distance, double standsAt, bool untouched) {
  if (!untouched) holding_ = false;
  if (!holding_) {
    const bool near = distance <= kNear;
    // The fader went from one side of the target's place to the other, or onto it.
    const bool passed = previous_ && (*previous_ - standsAt) * (value - standsAt) <= 0;
    holding_ = near || passed;
  }
  previous_ = value;
  return holding_;
}

}  // namespace korbix
