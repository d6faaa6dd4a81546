#include "waveform/track_waveform.h"

#include <algorithm>

#include "cdtime/cd_time.h"

namespace korbix {

namespace {
// The step in loudness at a mix that a listener hears as a jump.
constexpr double kNoticeableLoudnessStep = 3.0;
}  // namespace

int waveformColumns(int32_t lengthSectors) {
  if (lengthSectors <= 0) return 0;
  return (lengthSectors + kFramesPerSecond - 1) / kFramesPerSecond;
}

uint8_t columnLevel(double sampleLevel) {
  const double scaled = std::ceil(sampleLevel * TrackWaveform::kFullScale / 32768.0);
  return static_cast<uint8_t>(std::clamp(scaled, 0.0, double(TrackWaveform::kFullScale)));
}

bool loudnessJump(double previous, double next) {
  if (!std::isfinite(previous) || !std::isfinite(next)) return false;
  return std::abs(next - previous) > kNoticeableLoudnessStep;
}

}  // namespace korbix
