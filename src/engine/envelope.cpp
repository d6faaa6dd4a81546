#include "engine/envelope.h"

#include <algorithm>
#include <cmath>

#include "cdtime/cd_time.h"

namespace korbix {

namespace {

// The factor from an envelope level (0..25) to a channel level (0..255). Written as a long double
// literal so that it is rounded to the 64-bit significand: 25 * 10.2L is exactly 255, while the
// double 10.2 would give 254.99999999999997 and truncate to 254.
constexpr long double kLevelToVolume = 10.2L;
// Added to a segment's length in frames before dividing by it: keeps the divisor positive when two
// points share an x, and is why a fade does not quite reach the next point's level at its centre.
constexpr int64_t kSegmentSlack = 74;
// Results are truncated to an int; values from a hostile set file are clamped first so that the
// conversion stays defined (anything this far out is outside 1..255 and never sent anyway).
constexpr long double kResultLimit = 1e9L;
constexpr int32_t kMaxChannelLevel = 255;

}  // namespace

std::optional<int32_t> sentLevel(long double v) {
  if (std::isnan(v)) return std::nullopt;
  const auto level = static_cast<int32_t>(std::clamp(v, -kResultLimit, kResultLimit));  // toward zero
  if (level <= 0 || level > kMaxChannelLevel) return std::nullopt;
  return level;
}

std::optional<long double> envelopeValue(const EnvelopePoint* points, size_t count, int32_t p) {
  if (count == 0) return std::nullopt;
  // Frames are computed in 64 bits: a point's x from a set file may be anything, and x * 75 must not
  // overflow. Within any real track the results are those of 32-bit arithmetic.
  const int64_t pos = p;
  size_t a = 0;
  for (size_t b = 1; b < count; a = b, ++b) {
    const int64_t x0 = int64_t{points[a].x} * kFramesPerSecond;
    const int64_t x1 = int64_t{points[b].x} * kFramesPerSecond;
    if (pos > x1 && pos > x0 + kFramesPerSecond) continue;
    const long double dL = static_cast<long double>(points[b].level - points[a].level);
    const long double slope = dL / static_cast<long double>(x1 - x0 + kSegmentSlack);
    return (slope * static_cast<long double>(pos - x0) + static_cast<long double>(points[a].level)) *
           kLevelToVolume;
  }
  // Past the last point: the envelope holds its last level, as a fader left where it ends. `a` is
  // the last point here.
  return static_cast<long double>(points[a].level) * kLevelToVolume;
}

std::optional<int32_t> envelopeSentLevel(const EnvelopePoint* points, size_t count, int32_t p) {
  if (p == 0) return std::nullopt;
  const std::optional<long double> v = envelopeValue(points, count, p);
  if (!v) return std::nullopt;
  return sentLevel(*v);
}

}  // namespace korbix
