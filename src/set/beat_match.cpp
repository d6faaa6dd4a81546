#include "set/beat_match.h"

#include <algorithm>
#include <cmath>

#include "beats/track_beats.h"

namespace korbix {

namespace {

/// `value` brought into [-half, half) by whole `period`s.
double wrapped(double value, double period) {
  const double half = period / 2;
  return value - period * std::floor((value + half) / period);
}

}  // namespace

std::optional<BarPhase> barPhaseAt(const TrackBeats& beats, SampleFrames at) {
  if (!beats.hasBeat()) return std::nullopt;
  const std::vector<SampleFrames>& b = beats.beats;
  const double gridBeat = double{kCdSampleRate} * kSecondsPerMinute / beats.bpm;
  const double here = static_cast<double>(at.count());
  // The last beat at or before `at`, as an index that goes below 0 before the first beat and past
  // the last one after it, the grid going on there.
  double index = 0;
  double beatStart = 0;
  double length = gridBeat;
  const auto after = std::upper_bound(b.begin(), b.end(), at);
  if (after == b.begin() || after == b.end()) {
    const size_t from = after == b.begin() ? 0 : b.size() - 1;
    const double origin = static_cast<double>(b[from].count());
    const double steps = std::floor((here - origin) / gridBeat);
    index = static_cast<double>(from) + steps;
    beatStart = origin + steps * gridBeat;
  } else {
    const size_t i = static_cast<size_t>(after - b.begin()) - 1;
    index = static_cast<double>(i);
    beatStart = static_cast<double>(b[i].count());
    length = static_cast<double>((b[i + 1] - b[i]).count());
  }
  const double intoBar = std::fmod(index - beats.firstDownbeat, kBeatsPerBar);
  BarPhase phase;
  phase.beatsIntoBar = (intoBar < 0 ? intoBar + kBeatsPerBar : intoBar) + (here - beatStart) / length;
  phase.beatLength = length;
  return phase;
}

std::optional<BeatMatch> matchBeats(const TrackBeats& out, double outRatio, SampleFrames outAt,
                                    const TrackBeats& in, SampleFrames inStart) {
  const std::optional<BarPhase> outPhase = barPhaseAt(out, outAt);
  const std::optional<BarPhase> inPhase = barPhaseAt(in, inStart);
  if (!outPhase || !inPhase) return std::nullopt;
  BeatMatch match;
  match.ratio = out.bpm * outRatio / in.bpm;
  if (match.ratio < kSlowestSyncRatio || match.ratio > kFastestSyncRatio) return std::nullopt;
  // At the same tempo both advance by the same share of a bar in the same time: the bars meet when
  // the incoming one starts as far into its bar as the outgoing one is into its own.
  const double beats = wrapped(outPhase->beatsIntoBar - inPhase->beatsIntoBar, kBeatsPerBar);
  match.shift = SampleFrames(std::llround(beats * inPhase->beatLength));
  return match;
}

}  // namespace korbix
