#pragma once

#include <cstddef>
#include <vector>

namespace korbix {

// The library's beat tracker on an onset curve of 11.6 ms frames; beats in frames of the curve.

/// The frames of an onset curve a second: the rate and step the tracker is made for (512 samples
/// at 44.1 kHz).
inline constexpr double kOnsetFramesPerSecond = 44100.0 / 512;

/// The beats the tracker finds, its tempo free to change along the track.
std::vector<double> trackerBeats(const std::vector<double>& df);
/// The beats the tracker finds with a steady period of `period` frames.
std::vector<double> beatsAtPeriod(const std::vector<double>& df, double period);

/// The tempo in BPM of a period in frames of the onset curves.
inline double bpmOfPeriod(double period) {
  return 60.0 * kOnsetFramesPerSecond / period;
}

/// The shortest curve the tracker can settle on a tempo in (about 12 s): its comb filters look at
/// 6 s at a time, a step of 1.5 s on.
inline constexpr size_t kTrackerFewestFrames = 1024;

}  // namespace korbix
