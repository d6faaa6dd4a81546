/*
 * Converts between positions in a track and the time it takes to play them, for a speed ratio that
 * is constant, then glides linearly, then is constant again. playingFrames adds up the time over
 * those three stretches, and positionAfter walks the same stretches to undo it. tempoPlanOf
 * restates the curve for playing from a given position. The ratios must be above zero, since they
 * are divisors and go into a logarithm.
 */
#include "set/tempo_curve.h"

#include <algorithm>
#include <cmath>

namespace korbix {

namespace {

/// The frames of `from`..`to` (track frames, doubles) that lie inside `lo`..`hi`.
struct Overlap {
  double from = 0;
  double to = 0;
  bool empty() const { return to <= from; }
};
Overlap overlapOf(double from, double to, double lo, double hi) {
  return {std::max(from, lo), std::min(to, hi)};
}

}  // namespace

double TempoCurve::ratioAt(SampleFrames at) const {
  // With a glide of length 0 one of these two returns is taken for any position, so the division
  // below never meets a zero.
  if (!glideFrom || at <= *glideFrom) return startRatio;
  if (at >= *glideFrom + glideLength) return endRatio;
  const double share =
      static_cast<double>((at - *glideFrom).count()) / static_cast<double>(glideLength.count());
  return startRatio + (endRatio - startRatio) * share;
}

double TempoCurve::playingFrames(SampleFrames from, SampleFrames to) const {
  if (to <= from) return 0;
  const double a = static_cast<double>(from.count());
  const double b = static_cast<double>(to.count());
  if (!glideFrom) return (b - a) / startRatio;
  const double g0 = static_cast<double>(glideFrom->count());
  const double g1 = g0 + static_cast<double>(glideLength.count());
  double frames = 0;
  const Overlap before = overlapOf(a, b, -INFINITY, g0);
  if (!before.empty()) frames += (before.to - before.from) / startRatio;
  const Overlap gliding = overlapOf(a, b, g0, g1);
  // A glide of length 0 gives an empty overlap, which keeps the slope's division from running.
  if (!gliding.empty()) {
    // The ratio rises (or falls) linearly with the position p: the time is the integral of dp / r(p).
    const double slope = (endRatio - startRatio) / (g1 - g0);
    const double r0 = startRatio + slope * (gliding.from - g0);
    const double r1 = startRatio + slope * (gliding.to - g0);
    // A flat glide needs its own formula, as the logarithm form would divide by zero. From 1.0 to
    // 1.1 over 1000 frames the slope is 0.0001, and ln(1.1) / 0.0001 gives about 953 frames of
    // playing.
    frames += slope == 0 ? (gliding.to - gliding.from) / r0 : std::log(r1 / r0) / slope;
  }
  const Overlap after = overlapOf(a, b, g1, INFINITY);
  if (!after.empty()) frames += (after.to - after.from) / endRatio;
  return frames;
}

SampleFrames TempoCurve::positionAfter(SampleFrames from, double frames) const {
  // Before the glide and after it the ratio is constant; inside it the integral above is inverted.
  const double a = static_cast<double>(from.count());
  if (!glideFrom) return SampleFrames(std::llround(a + frames * startRatio));
  const double g0 = static_cast<double>(glideFrom->count());
  const double g1 = g0 + static_cast<double>(glideLength.count());
  double at = a;
  double left = frames;
  if (at < g0) {
    // Playing time up to the glide: 1000 track frames at ratio 1.25 take 800.
    const double toGlide = (g0 - at) / startRatio;
    if (left <= toGlide) return SampleFrames(std::llround(at + left * startRatio));
    left -= toGlide;
    at = g0;
  }
  if (at < g1) {
    const double slope = (endRatio - startRatio) / (g1 - g0);
    const double r0 = startRatio + slope * (at - g0);
    const double toEnd = playingFrames(SampleFrames(std::llround(at)), SampleFrames(std::llround(g1)));
    if (left <= toEnd) {
      // Inside the glide the ratio grows exponentially with time, so the position follows from
      // exp: in the example above, 953 frames of playing lead back to about 1000 track frames.
      const double p = slope == 0 ? at + left * r0 : at + (r0 * std::exp(slope * left) - r0) / slope;
      return SampleFrames(std::llround(p));
    }
    left -= toEnd;
    at = g1;
  }
  return SampleFrames(std::llround(at + left * endRatio));
}

TempoPlan tempoPlanOf(const TempoCurve& curve, SampleFrames from, SampleFrames trackStart) {
  TempoPlan plan;
  plan.startRatio = curve.ratioAt(from);
  plan.endRatio = curve.endRatio;
  if (curve.glideFrom) {
    const SampleFrames glideEnd = *curve.glideFrom + curve.glideLength;
    // Starting inside the glide keeps only its remainder: for a glide from 1000 to 3000 with
    // ratios 1.1 to 1.0, a start at 2000 gives a start ratio of 1.05 and 1000 frames to go.
    const SampleFrames glideFrom = std::max(*curve.glideFrom, from);
    plan.glideFromDiscFrame = (trackStart + glideFrom).count();
    // A start past the glide's end would make this negative; it becomes 0, and startRatio already
    // equals endRatio.
    plan.glideDiscFrames = std::max<int64_t>(0, (glideEnd - glideFrom).count());
  }
  return plan;
}

}  // namespace korbix
