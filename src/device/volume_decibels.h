#pragma once

#include <QString>

namespace korbix {

/// How loud a channel level (0-255) plays, as the listener hears it: decibels from the top of the
/// slider, which is 0 dB, through the engine's fader taper. Every level below the top is quieter.
/// User-interface thread or any other: these are pure functions.
///
/// Silence (level 0) has no decibels; where a number is needed it stands at kSilenceDecibels, below
/// the quietest level that still sounds (level 1, about -144 dB).
inline constexpr double kSilenceDecibels = -150.0;

/// The level's loudness in decibels (kSilenceDecibels for 0), to a tenth of a decibel: the figure
/// a screen reader says.
double levelDecibels(int level);
/// The same as it is read out: "0.0 dB" at the top, "-18.0 dB" half-way, "silent" at the bottom.
QString levelDecibelsText(int level);
/// The level that plays nearest to `decibels` (anything above 0 dB is the top, anything at or
/// below kSilenceDecibels is silence).
int levelAtDecibels(double decibels);

}  // namespace korbix
