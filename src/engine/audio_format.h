#pragma once

#include <cstdint>

#include "cdtime/cd_time.h"
#include "discs/disc_source.h"

namespace korbix {

/// The engine's one format: CD audio's own rate, stereo, so that disc audio needs no conversion on
/// its way to the mix. Positions and their conversions to sectors and milliseconds live in
/// cdtime/positions.h.
inline constexpr int kSampleRate = kCdSampleRate;
inline constexpr int kChannels = 2;

}  // namespace korbix
