#pragma once

#include <algorithm>
#include <cstdint>

namespace korbix {

/// How fast a voice reads its disc, as a ratio of the disc's own speed (1.0: as recorded, 1.08: 8 %
/// faster), and how that ratio moves: `startRatio` from the voice's first sample; once the voice's
/// disc position reaches `glideFromDiscFrame`, a straight line in disc frames to `endRatio` over
/// `glideDiscFrames`; `endRatio` held after. Every ratio is a function of the disc position alone,
/// so a play or an arm that carries a plan sounds the same whatever the size of the render calls.
struct TempoPlan {
  double startRatio = 1.0;
  int64_t glideFromDiscFrame = -1;  // none
  int64_t glideDiscFrames = 0;
  double endRatio = 1.0;

  bool glides() const { return glideFromDiscFrame >= 0 && endRatio != startRatio; }

  /// The ratio at disc position `position` (a sample frame and its fraction).
  double ratioAt(double position) const {
    if (!glides() || position < static_cast<double>(glideFromDiscFrame)) return startRatio;
    if (glideDiscFrames <= 0) return endRatio;
    const double along = (position - static_cast<double>(glideFromDiscFrame)) / static_cast<double>(glideDiscFrames);
    return along >= 1.0 ? endRatio : startRatio + (endRatio - startRatio) * along;
  }

  /// The highest ratio the plan reaches at or after `position`.
  double highestFrom(double position) const {
    if (!glides()) return startRatio;
    return std::max(ratioAt(position), endRatio);
  }
};

}  // namespace korbix
