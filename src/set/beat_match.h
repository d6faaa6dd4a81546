#pragma once

#include <optional>

#include "cdtime/positions.h"

namespace korbix {

struct TrackBeats;

/// The widest a synced entry's tempo may be moved from its own: the deck's widest tempo range, half
/// again as fast or half as fast.
inline constexpr double kSlowestSyncRatio = 0.5;
inline constexpr double kFastestSyncRatio = 1.5;

/// How an incoming track is played to beat with the outgoing one.
struct BeatMatch {
  /// Its ratio to its own tempo: the outgoing's tempo as it is heard, over the incoming's own.
  double ratio = 1.0;
  /// Where it starts instead of its start mark, in its track's sample frames: later (above 0) or
  /// earlier by less than half a bar, so that its bars fall on the outgoing's, downbeat on
  /// downbeat, from its first sample.
  SampleFrames shift{0};
};

/// The match of the track of `in` starting at `inStart` with the one of `out` which, heard at
/// `outRatio` to its own tempo, stands at `outAt` at that moment. None when either has no beat,
/// or the tempos are too far apart to be brought together (see kSlowestSyncRatio).
std::optional<BeatMatch> matchBeats(const TrackBeats& out, double outRatio, SampleFrames outAt,
                                    const TrackBeats& in, SampleFrames inStart);

/// Where `at` falls in the bars of a track: how many beats (with the part of a beat) since the
/// downbeat at or before it, 0 to 4, and how long the beat there is, in the track's sample frames.
/// Before the first beat and after the last the grid of the track's tempo goes on.
struct BarPhase {
  double beatsIntoBar = 0;
  double beatLength = 0;
};
std::optional<BarPhase> barPhaseAt(const TrackBeats& beats, SampleFrames at);

}  // namespace korbix
