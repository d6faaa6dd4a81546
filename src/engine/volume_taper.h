#pragma once

#include <cstdint>

namespace korbix {

/// The gain of a volume word. The channel's level lives in the left word (bits 0-15, whose high
/// byte is the channel level 0..255), so that word alone sets the gain of both sides.
///
/// The taper is cubic, as the common desktop mixers use: gain = (volume / 65535)^3. A linear
/// amplitude would put nearly all of an envelope's audible change into the bottom tenth of its
/// travel; the cube spreads it so that a fade sounds like a mixer fader. Full volume is exactly 1.
inline float gainFromVolumeWord(uint32_t word) {
  const float v = static_cast<float>(word & 0xFFFFu) / 65535.0f;
  return v * v * v;
}

}  // namespace korbix
