#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "beats/track_beats.h"

namespace korbix {

/// A track's audio at a glance: one column per second (column i covers sectors 75 i to 75 i + 74 of
/// the track, the last column what is left of the last second), each the peak and the RMS level of
/// that second over both channels as 0 (silence) to kFullScale (a full-scale sample), the
/// track's integrated loudness in LUFS (minus infinity for a silent track), and its beat and key.
struct TrackWaveform {
  static constexpr int kFullScale = 255;

  std::vector<uint8_t> peak;
  std::vector<uint8_t> rms;
  double loudness = -std::numeric_limits<double>::infinity();
  TrackBeats beats;

  int columns() const { return static_cast<int>(peak.size()); }
  bool hasLoudness() const { return std::isfinite(loudness); }
  bool operator==(const TrackWaveform&) const = default;
};

/// How many columns a track of `lengthSectors` sectors has: one for each second begun.
int waveformColumns(int32_t lengthSectors);

/// A sample level (0 to 32768) as a column level (0 to TrackWaveform::kFullScale), rounded up so
/// that any sound at all shows.
uint8_t columnLevel(double sampleLevel);

/// True when entry loudness `next` differs from `previous` by more than the step a listener
/// notices at a mix (3 LU); false when either is unknown.
bool loudnessJump(double previous, double next);

}  // namespace korbix
