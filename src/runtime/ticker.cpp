/*
 * Runs the tick callback behind a flag that turns nested ticks away.
 */
#include "runtime/ticker.h"

namespace korbix {

void Ticker::fire() {
  if (inTick_ || !onTick_) return;
  inTick_ = true;
  onTick_();
  inTick_ = false;
}

}  // namespace korbix
