#pragma once

// The simulated platform of the tests: the simulated clock, timer and pump of the program itself.

#include "runtime/sim_clock.h"

namespace korbix::test {
using korbix::SimClock;
using korbix::SimPump;
using korbix::SimTicker;
}  // namespace korbix::test
