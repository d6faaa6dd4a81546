#pragma once

#include <array>

#include "controller/binding.h"

namespace korbix {

/// The levels of CD1's and CD2's sliders (0 to 1 of their travel) for a crossfader at `position`
/// (0: CD1 alone, 1: CD2 alone) on `curve`. The curves are drawn in gain, and a slider's gain is its
/// level cubed (engine/volume_taper.h), so the levels are the cube roots of the gains.
std::array<double, 2> crossfaderLevels(CrossfaderCurve curve, double position);

/// The position at which the crossfader would give levels nearest `levels`: where the sliders stand,
/// in the crossfader's travel, for its soft takeover.
double crossfaderPositionOf(CrossfaderCurve curve, const std::array<double, 2>& levels);

}  // namespace korbix
