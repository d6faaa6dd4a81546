#pragma once

#include <optional>
#include <vector>

namespace korbix {

// Fitting a constant grid of beats to the onsets of a track: the arithmetic the beat tracking is
// made of, on positions in frames of the onset curves.

/// The value below which `share` (0 to 1) of `values` lie; 0 for none.
double percentile(std::vector<double> values, double share);
double median(std::vector<double> values);

/// A beat's onset is looked for this many frames (of 11.6 ms) either side of where it is expected.
inline constexpr int kPeakReach = 2;

/// The highest value of a curve near a place, and where it is to a fraction of a frame.
struct Peak {
  double at = 0;
  double height = 0;
};
/// The peak of `curve` within `reach` frames of `at` (a parabola through it and its neighbours
/// places it between frames).
Peak peakNear(const std::vector<double>& curve, double at, int reach = kPeakReach);
/// The heights of the peaks of `curve` near each of `at`.
std::vector<double> peaksAt(const std::vector<double>& curve, const std::vector<double>& at);

/// A constant grid: beat n at origin + n * period.
struct Grid {
  double origin = 0;
  double period = 0;
  double at(double n) const { return origin + n * period; }
};

/// Where the music is: from its first onset to its last, in frames.
struct Span {
  double first = 0;
  double last = 0;
};
/// The span from the first to the last frame where `curve` reaches a tenth of its strong peaks.
Span musicSpan(const std::vector<double>& curve);
/// The beats that lie in `span`, or within `slack` frames of it.
std::vector<double> within(const std::vector<double>& beats, const Span& span, double slack = kPeakReach);
/// The grid's beats from the first that is in the music to the last.
std::vector<double> gridBeats(const Grid& grid, const Span& span);

/// The grid that fits `beats` best by least squares, each weighted by `weights` (empty: alike).
/// Each beat is given the whole number of periods `period` from the one before it, so that a beat
/// missed or a tempo a little off does not shift the count; beats far off the grid are dropped and
/// the fit made again. Its origin is the grid point nearest the first beat.
std::optional<Grid> fitGrid(const std::vector<double>& beats, const std::vector<double>& weights, double period);

/// A grid fitted to the onsets of `df` that `beats` fall on, then again to the onsets nearest the
/// first grid's beats in `span`, so that a beat the tracker put a frame off still counts.
std::optional<Grid> refinedGrid(const std::vector<double>& df, std::vector<double> beats, double period,
                                const Span& span);

}  // namespace korbix
