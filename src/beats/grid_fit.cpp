#include "beats/grid_fit.h"

#include <algorithm>
#include <cmath>

namespace korbix {

namespace {

// The music starts and ends where the onset curve first and last reaches this share of its
// strong peaks (its 95th percentile): the faded-in first kick of a track, not its noise floor.
constexpr double kMusicOnsetShare = 0.1;
constexpr double kStrongPeakPercentile = 0.95;
// A beat more than this share of the period off the fitted grid is not on it.
constexpr double kOffGridShare = 0.2;
// Fits made, each after dropping the beats the last one put off the grid.
constexpr int kFitPasses = 3;
// The grid's beats may lie this share of a period outside the music.
constexpr double kSpanSlackShare = 0.25;
// The second fit looks for each beat's onset this share of a period either side of the grid.
constexpr double kRefineReachShare = 0.125;

/// The least-squares line through (index, beat), each weighted, over the kept beats.
std::optional<Grid> leastSquares(const std::vector<double>& index, const std::vector<double>& beats,
                                 const std::vector<double>& weights, const std::vector<bool>& kept) {
  double sw = 0, sn = 0, sb = 0;
  for (size_t i = 0; i < beats.size(); ++i) {
    if (!kept[i]) continue;
    const double w = weights.empty() ? 1 : weights[i];
    sw += w;
    sn += w * index[i];
    sb += w * beats[i];
  }
  if (sw <= 0) return std::nullopt;
  const double meanIndex = sn / sw;
  const double meanBeat = sb / sw;
  double snn = 0, snb = 0;
  for (size_t i = 0; i < beats.size(); ++i) {
    if (!kept[i]) continue;
    const double w = weights.empty() ? 1 : weights[i];
    snn += w * (index[i] - meanIndex) * (index[i] - meanIndex);
    snb += w * (index[i] - meanIndex) * (beats[i] - meanBeat);
  }
  if (snn <= 0 || snb <= 0) return std::nullopt;
  const double period = snb / snn;
  return Grid{meanBeat - period * meanIndex, period};
}

}  // namespace

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  const size_t at = std::min(values.size() - 1, size_t(share * double(values.size())));
  std::nth_element(values.begin(), values.begin() + ptrdiff_t(at), values.end());
  return values[at];
}

double median(std::vector<double> values) {
  return percentile(std::move(values), 0.5);
}

Peak peakNear(const std::vector<double>& curve, double at, int reach) {
  const long centre = std::lround(at);
  long best = -1;
  for (long i = centre - reach; i <= centre + reach; ++i) {
    if (i < 0 || i >= long(curve.size())) continue;
    if (best < 0 || curve[size_t(i)] > curve[size_t(best)]) best = i;
  }
  if (best < 0) return {at, 0};
  Peak peak{double(best), curve[size_t(best)]};
  if (best > 0 && best + 1 < long(curve.size())) {
    const double before = curve[size_t(best - 1)];
    const double after = curve[size_t(best + 1)];
    const double bend = before - 2 * peak.height + after;
    if (bend < 0) peak.at += std::clamp(0.5 * (before - after) / bend, -0.5, 0.5);
  }
  return peak;
}

std::vector<double> peaksAt(const std::vector<double>& curve, const std::vector<double>& at) {
  std::vector<double> heights;
  heights.reserve(at.size());
  for (double a : at) heights.push_back(peakNear(curve, a).height);
  return heights;
}

Span musicSpan(const std::vector<double>& curve) {
  Span span{0, double(curve.size()) - 1};
  const double threshold = kMusicOnsetShare * percentile(curve, kStrongPeakPercentile);
  if (threshold <= 0) return span;
  const auto loud = [threshold](double v) { return v >= threshold; };
  span.first = double(std::find_if(curve.begin(), curve.end(), loud) - curve.begin());
  span.last = double(curve.rend() - std::find_if(curve.rbegin(), curve.rend(), loud) - 1);
  return span;
}

std::vector<double> within(const std::vector<double>& beats, const Span& span, double slack) {
  std::vector<double> kept;
  for (double b : beats)
    if (b >= span.first - slack && b <= span.last + slack) kept.push_back(b);
  return kept;
}

std::vector<double> gridBeats(const Grid& grid, const Span& span) {
  std::vector<double> beats;
  const double slack = kSpanSlackShare * grid.period;
  double n = std::ceil((span.first - slack - grid.origin) / grid.period);
  for (double at = grid.at(n); at <= span.last + slack; at = grid.at(++n)) beats.push_back(at);
  return beats;
}

std::optional<Grid> fitGrid(const std::vector<double>& beats, const std::vector<double>& weights, double period) {
  if (beats.size() < 4 || period <= 0) return std::nullopt;
  std::vector<double> index(beats.size());
  for (size_t i = 1; i < beats.size(); ++i)
    index[i] = index[i - 1] + std::max(1.0, std::round((beats[i] - beats[i - 1]) / period));
  std::vector<bool> kept(beats.size(), true);
  std::optional<Grid> grid;
  for (int pass = 0; pass < kFitPasses; ++pass) {
    grid = leastSquares(index, beats, weights, kept);
    if (!grid) return grid;
    for (size_t i = 0; i < beats.size(); ++i)
      kept[i] = std::abs(beats[i] - grid->at(index[i])) <= kOffGridShare * grid->period;
  }
  grid->origin = grid->at(std::round((beats.front() - grid->origin) / grid->period));
  return grid;
}

std::optional<Grid> refinedGrid(const std::vector<double>& df, std::vector<double> beats, double period,
                                const Span& span) {
  std::vector<double> strength;
  const auto ontoOnsets = [&df, &strength](std::vector<double>& at, int reach) {
    strength.resize(at.size());
    for (size_t i = 0; i < at.size(); ++i) {
      const Peak p = peakNear(df, at[i], reach);
      at[i] = p.at;
      strength[i] = p.height;
    }
  };
  ontoOnsets(beats, kPeakReach);
  const std::optional<Grid> grid = fitGrid(beats, strength, period);
  if (!grid) return grid;
  std::vector<double> onGrid = gridBeats(*grid, span);
  ontoOnsets(onGrid, std::max(kPeakReach, int(kRefineReachShare * grid->period)));
  const std::optional<Grid> again = fitGrid(onGrid, strength, grid->period);
  return again ? again : grid;
}

}  // namespace korbix
