#include "beats/beat_tracking.h"

#include <algorithm>
#include <numeric>

#include "beats/grid_fit.h"
#include "beats/metrical_level.h"
#include "beats/tempo_tracker.h"

namespace korbix {

namespace {

// The first frames of the onset curve compare the track's start with the silence before it.
constexpr size_t kStartupFrames = 2;
// The beats must stand this far out of the onset curve's mean over the music to be a beat at all
// (the strongest quarter of them: where the tracker counts twice as fast as the drums, half its
// beats fall between them): a drone's onsets are its own small ripples, at 1.3 to 2 times the
// mean; a beat's stand three to twenty times out.
constexpr double kSteadyPulseRatio = 2.2;
constexpr double kPulsePercentile = 0.75;
// The tempo counts as changing when the tempo of two-bar windows spreads (10th to 90th
// percentile) by more than this share of its median; a steady tempo's windows agree to 0.1 %.
constexpr size_t kWindowBeats = 8;
constexpr double kChangingTempoSpread = 0.02;
// Fewer beats than this in the music are too few to tell a tempo by.
constexpr size_t kFewestBeats = 2 * kWindowBeats;

double medianInterval(const std::vector<double>& beats) {
  std::vector<double> intervals;
  for (size_t i = 1; i < beats.size(); ++i) intervals.push_back(beats[i] - beats[i - 1]);
  return median(intervals);
}

/// Whether the onsets the beats fall on stand out of the music's onset curve as a beat's do.
bool steadyPulse(const std::vector<double>& df, const std::vector<double>& beats, const Span& span) {
  const auto from = df.begin() + ptrdiff_t(span.first);
  const auto to = df.begin() + ptrdiff_t(span.last) + 1;
  const double mean = std::accumulate(from, to, 0.0) / double(to - from);
  return mean > 0 && percentile(peaksAt(df, beats), kPulsePercentile) >= kSteadyPulseRatio * mean;
}

/// The tempo of each two-bar window of the beats, as periods in frames, windows a bar apart.
std::vector<double> windowPeriods(const std::vector<double>& beats, double period) {
  std::vector<double> periods;
  for (size_t from = 0; from + kWindowBeats < beats.size(); from += kWindowBeats / 2) {
    const std::vector<double> window(beats.begin() + ptrdiff_t(from),
                                     beats.begin() + ptrdiff_t(from + kWindowBeats + 1));
    if (const std::optional<Grid> grid = fitGrid(window, {}, period)) periods.push_back(grid->period);
  }
  return periods;
}

/// The beats, each on the onset it falls on, when the tempo along them really changes.
std::optional<BeatTrack> changingTempo(const std::vector<double>& df, const std::vector<double>& beats,
                                       double period) {
  std::vector<double> onsets;
  for (double b : beats) onsets.push_back(peakNear(df, b).at);
  const std::vector<double> periods = windowPeriods(onsets, period);
  const double typical = median(periods);
  if (typical <= 0 || percentile(periods, 0.9) - percentile(periods, 0.1) <= kChangingTempoSpread * typical)
    return std::nullopt;
  return BeatTrack{onsets, bpmOfPeriod(typical), true};
}

}  // namespace

std::optional<BeatTrack> trackBeats(const OnsetCurves& curves) {
  if (curves.full.size() < kTrackerFewestFrames || curves.low.size() != curves.full.size() ||
      curves.flux.size() != curves.full.size())
    return std::nullopt;
  std::vector<double> df = curves.full;
  std::fill(df.begin(), df.begin() + kStartupFrames, 0.0);
  const Span span = musicSpan(df);
  const std::vector<double> tracked = within(trackerBeats(df), span);
  if (tracked.size() < kFewestBeats || !steadyPulse(df, tracked, span)) return std::nullopt;
  const double period = medianInterval(tracked);
  if (std::optional<BeatTrack> changing = changingTempo(df, tracked, period)) return changing;
  const std::optional<Grid> level = beatLevel(curves, df, tracked, period, span);
  if (!level) return std::nullopt;
  const Grid grid = onTheBeat(curves, df, *level, span);
  return BeatTrack{gridBeats(grid, span), bpmOfPeriod(grid.period), false};
}

}  // namespace korbix
