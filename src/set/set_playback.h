#pragma once

#include <cstdint>

#include "cdtime/positions.h"

namespace korbix {

// Who plays what the set asks for. The set and its editor know nothing of the player: a double-click
// on an entry, on the strip or on the set list, F9 and Enter in a marker box reach it through these,
// which the player's folder implements and the window hands over.

/// Plays the set on the drives.
class SetPlayback {
 public:
  virtual ~SetPlayback() = default;
  /// Plays entries `fromIndex` to the last; the first from `fromFrame` of its track (none: from its
  /// start mark). Returns when the set has ended.
  virtual void playSet(int32_t fromIndex, CdFrames fromFrame) = 0;
};

/// Plays one transition of the set on the headphones alone, while the master plays on untouched.
/// Only a program with headphones has one.
class TransitionPreListen {
 public:
  virtual ~TransitionPreListen() = default;
  /// Entry `index` from `fromFrame` of its track, and the next entry from the mix point on; what it
  /// does, or why nothing plays, shows in the status bar.
  virtual void preListen(int32_t index, CdFrames fromFrame) = 0;
};

}  // namespace korbix
