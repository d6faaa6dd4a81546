#pragma once

#include <cstdint>

#include "runtime/sim_clock.h"

namespace korbix {

struct CommandLine;

/// Plays the set ("backup.cds" of the working directory, or --set FILE) from its first entry with
/// the real player on the simulated clock, discs served from the shelf, into a sound file, or a disc
/// image to burn when the file's name ends in ".toc" (`recording/burnable_image.h`; a set longer than a
/// CD is refused); no window is shown and no question asked. Prints each new text of the two status
/// panels. Returns 0 when the player ended with "PlaySet done.", 1 otherwise;
/// kRenderedOverUnreadSectors when it ended done but played sectors a disc could not give as silence
/// (it says how many and where); 128 and the signal's number when SIGINT, SIGTERM or SIGHUP stopped
/// it (the file then holds what was rendered).
///
/// A rendering that runs `overrunMs` past the set's own length (the sum of its entries' spans) has
/// gone wrong, whatever the set holds: it stops there with a message, so that it never fills the disk.
///
/// The simulated clock leaps from one moment at which something is due to the next (`pace`); a
/// millisecond a pass gives the same file and the same texts at the same times, many times more
/// slowly, and is there to show that.
inline constexpr int64_t kRenderOverrunMs = 60 * 1000;
/// The file is whole, but not what the discs hold.
inline constexpr int kRenderedOverUnreadSectors = 3;
int renderSet(const CommandLine& line, int64_t overrunMs = kRenderOverrunMs,
              SimPump::Pace pace = SimPump::Pace::leaps);

}  // namespace korbix
