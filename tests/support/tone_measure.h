#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace korbix::test {

/// The frequency of the tone in one channel of interleaved stereo frames, from its rising zero
/// crossings (each placed between its two samples by a straight line), frames [from, to) only:
/// precise to far below a cent over a second of a clean tone. 0 when fewer than two crossings.
inline double toneFrequency(const std::vector<float>& stereo, int channel, size_t from, size_t to, double rate) {
  to = std::min(to, stereo.size() / 2);
  double first = -1.0;
  double last = -1.0;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) {
    const float a = stereo[2 * (i - 1) + channel];
    const float b = stereo[2 * i + channel];
    if (a < 0.0f && b >= 0.0f) {
      const double at = static_cast<double>(i - 1) + static_cast<double>(a) / static_cast<double>(a - b);
      if (first < 0.0) first = at;
      last = at;
      ++crossings;
    }
  }
  if (crossings < 2) return 0.0;
  return (crossings - 1) * rate / (last - first);
}

/// How far `hz` lies from `reference`, in cents (a hundredth of a semitone).
inline double centsBetween(double hz, double reference) {
  return 1200.0 * std::log2(hz / reference);
}

}  // namespace korbix::test
