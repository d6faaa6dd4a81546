#include "controller/crossfader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korbix {

namespace {

// The cut curve fades a deck over this much of the travel at its end only, so a flick of the
// crossfader cuts a deck in or out at once and the middle leaves both at full.
constexpr double kCutWidth = 0.05;
// The takeover's search: finer than a 14-bit crossfader needs to be seen, cheap for one message.
constexpr int kSearchSteps = 1024;

double gainIn(CrossfaderCurve curve, double towards) {
  switch (curve) {
    case CrossfaderCurve::Smooth:
      return std::sin(towards * std::numbers::pi / 2);
    case CrossfaderCurve::Linear:
      return towards;
    case CrossfaderCurve::Cut:
      return std::min(1.0, towards / kCutWidth);
  }
  return towards;
}

double levelOfGain(double gain) {
  return std::cbrt(std::clamp(gain, 0.0, 1.0));
}

}  // namespace

std::array<double, 2> crossfaderLevels(CrossfaderCurve curve, double position) {
  const double p = std::clamp(position, 0.0, 1.0);
  // CD1's gain at p is CD2's at 1 - p: the curve is the same seen from either end.
  return {levelOfGain(gainIn(curve, 1.0 - p)), levelOfGain(gainIn(curve, p))};
}

double crossfaderPositionOf(CrossfaderCurve curve, const std::array<double, 2>& levels) {
  double best = 0;
  double bestDistance = 3;
  for (int i = 0; i <= kSearchSteps; ++i) {
    const double p = static_cast<double>(i) / kSearchSteps;
    const std::array<double, 2> at = crossfaderLevels(curve, p);
    const double distance = std::abs(at[0] - levels[0]) + std::abs(at[1] - levels[1]);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = p;
    }
  }
  return best;
}

}  // namespace korbix
