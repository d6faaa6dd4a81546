#include "beats/tempo_tracker.h"

#include <dsp/tempotracking/TempoTrackV2.h>

namespace korbix {

namespace {

// The tracker's own tuning: the rate and step it is made for (a frame of 11.6 ms), the tempo its
// preference is centred on, a beat's inertia and how tightly a beat keeps to the period.
constexpr float kTrackerRate = 44100;
constexpr size_t kTrackerStep = 512;
constexpr double kTrackerPreferredBpm = 120;
constexpr double kTrackerAlpha = 0.9;
constexpr double kTrackerTightness = 4;

static_assert(kTrackerRate / kTrackerStep == kOnsetFramesPerSecond);

}  // namespace

std::vector<double> trackerBeats(const std::vector<double>& df) {
  std::vector<double> beats;
  if (df.size() < kTrackerFewestFrames) return beats;
  TempoTrackV2 tracker(kTrackerRate, kTrackerStep);
  std::vector<double> periods(df.size()), tempi;
  tracker.calculateBeatPeriod(df, periods, tempi, kTrackerPreferredBpm, false);
  tracker.calculateBeats(df, periods, beats, kTrackerAlpha, kTrackerTightness);
  return beats;
}

std::vector<double> beatsAtPeriod(const std::vector<double>& df, double period) {
  std::vector<double> beats;
  if (df.size() < kTrackerFewestFrames || period < 1) return beats;
  TempoTrackV2 tracker(kTrackerRate, kTrackerStep);
  const std::vector<double> periods(df.size(), period);
  tracker.calculateBeats(df, periods, beats, kTrackerAlpha, kTrackerTightness);
  return beats;
}

}  // namespace korbix
