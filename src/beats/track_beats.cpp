#include "beats/track_beats.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cdtime/cd_time.h"

namespace korbix {

namespace {
// The tempo curve measures the tempo over this many beats at a time: two bars, long enough that a
// beat heard a little early or late does not show as a change of tempo.
constexpr size_t kCurveBeats = 2 * kBeatsPerBar;
// Beyond this step a DJ's pitch fader runs out at a mix, or the tune's pitch moves audibly.
constexpr double kNoticeableTempoStep = 0.06;
}  // namespace

std::optional<double> tempoStep(double previous, double next) {
  if (!(previous > 0) || !(next > 0)) return std::nullopt;
  return next / previous - 1;
}

bool tempoJump(double step) {
  return std::abs(step) > kNoticeableTempoStep;
}

bool TrackBeats::isDownbeat(size_t index) const {
  return index >= size_t(firstDownbeat) && (index - size_t(firstDownbeat)) % kBeatsPerBar == 0;
}

int TrackBeats::barOf(size_t index) const {
  if (index < size_t(firstDownbeat)) return 0;
  return int((index - size_t(firstDownbeat)) / kBeatsPerBar) + 1;
}

std::optional<SampleFrames> TrackBeats::firstDownbeatAt() const {
  if (!hasBeat() || size_t(firstDownbeat) >= beats.size()) return std::nullopt;
  return beats[size_t(firstDownbeat)];
}

std::optional<SampleFrames> TrackBeats::nearestBeat(SampleFrames at, bool downbeatsOnly) const {
  if (!hasBeat()) return std::nullopt;
  std::optional<SampleFrames> best;
  const auto distance = [at](SampleFrames b) { return std::llabs((b - at).count()); };
  // The beats rise: start from the first beat at or after `at` and look a bar either way.
  const auto after = std::lower_bound(beats.begin(), beats.end(), at);
  const size_t from = size_t(std::max<ptrdiff_t>(0, after - beats.begin() - kBeatsPerBar));
  const size_t to = std::min(beats.size(), size_t(after - beats.begin()) + kBeatsPerBar);
  for (size_t i = from; i < to; ++i) {
    if (downbeatsOnly && !isDownbeat(i)) continue;
    if (!best || distance(beats[i]) < distance(*best)) best = beats[i];
  }
  return best;
}

std::vector<TempoPoint> TrackBeats::tempoCurve() const {
  if (!hasBeat()) return {};
  if (!tempoVaries || beats.size() <= kCurveBeats) return {{beats.front(), bpm}};
  std::vector<TempoPoint> curve;
  for (size_t i = 0; i + kCurveBeats < beats.size(); i += kCurveBeats) {
    const double span = double((beats[i + kCurveBeats] - beats[i]).count()) / kCdSampleRate;
    if (span > 0) curve.push_back({beats[i], 60.0 * kCurveBeats / span});
  }
  return curve;
}

}  // namespace korbix
