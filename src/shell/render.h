#pragma once

#include <cstdint>

#include "runtime/sim_clock.h"

namespace korbix {

struct CommandLine;

/// Plays the set ("backup.cds" of the working directory, or --set FILE) from its first entry with
/// the real player on the simulated clock, discs served from the shelf, into a WAV file; no window
/// is shown and no question asked. Prints each new text of the two status panels. Returns 0 when
/// the player ended with "PlaySet done.", 1 otherwise.
///
/// A rendering that runs `overrunMs` past the set's own length (the sum of its entries' spans) has
/// gone wrong, whatever the set holds: it stops there with a message, so that it never fills the disk.
///
/// The simulated clock leaps from one moment at which something is due to the next (`pace`); a
/// millisecond a pass gives the same file and the same texts at the same times, many times more
/// slowly, and is there to show that.
inline constexpr int64_t kRenderOverrunMs = 60 * 1000;
int renderSet(const CommandLine& line, int64_t overrunMs = kRenderOverrunMs,
              SimPump::Pace pace = SimPump::Pace::leaps);

}  // namespace korbix
