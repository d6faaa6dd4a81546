#pragma once

#include <optional>
#include <vector>

#include "beats/beat_tracking.h"
#include "beats/grid_fit.h"

namespace korbix {

/// The grid of the beat a DJ counts, from the tracker's beats `tracked` (period `period` frames)
/// on a steady tempo, among their level and its double, half, three halves and two thirds.
///
/// Where a kick drum falls on every beat of a level and on nothing between, that level is the beat
/// (four-on-the-floor, at any tempo from 60 to 200 BPM). Else it is the tracker's level, or its
/// double or half where something sounds on every beat of that, whichever is nearest the tempo
/// listeners tap along to most readily (120 BPM). Nothing when no grid fits.
std::optional<Grid> beatLevel(const OnsetCurves& curves, const std::vector<double>& df,
                              const std::vector<double>& tracked, double period, const Span& span);

/// The grid itself or the one half a period on, whichever falls on the louder onsets: where beats
/// and off-beats sound alike the tracker may lock onto either.
Grid onTheBeat(const OnsetCurves& curves, const std::vector<double>& df, const Grid& grid, const Span& span);

}  // namespace korbix
