#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "beat_corpus.h"
#include "beats/beat_analysis.h"
#include "cdtime/cd_time.h"

namespace korbix {
namespace {

// The targets: the tempo to ±0.05 BPM, each beat to ±10 ms, the bars and the key right on nine
// tracks in ten.
constexpr double kBpmTolerance = 0.05;
constexpr double kBeatToleranceSeconds = 0.010;
constexpr double kRightShare = 0.9;
// A changing tempo is followed to ±1 BPM.
constexpr double kCurveToleranceBpm = 1.0;

TrackBeats analyse(const test::CorpusTrack& track) {
  BeatAnalysis analysis;
  // Fed in pieces of a second, as the worker reads a disc.
  const size_t frames = track.samples.size() / 2;
  for (size_t at = 0; at < frames; at += kCdSampleRate)
    analysis.add(track.samples.data() + 2 * at, std::min<size_t>(kCdSampleRate, frames - at));
  return analysis.finish();
}

double seconds(SampleFrames at) {
  return double(at.count()) / kCdSampleRate;
}

/// The distance from `t` to the nearest of `beats`.
double offBy(const std::vector<double>& beats, double t) {
  double best = 1e9;
  for (double b : beats) best = std::min(best, std::abs(b - t));
  return best;
}

/// The largest distance of a found beat from the true beat nearest it, and whether every true beat
/// inside the found ones' span was found.
struct BeatFit {
  double worst = 0;
  double meanSigned = 0;
  bool complete = true;
};
BeatFit fitOf(const TrackBeats& found, const std::vector<double>& truth) {
  BeatFit fit;
  std::vector<double> at;
  for (SampleFrames b : found.beats) at.push_back(seconds(b));
  for (double t : at) {
    fit.worst = std::max(fit.worst, offBy(truth, t));
    const auto nearest = std::min_element(truth.begin(), truth.end(), [t](double a, double b) { return std::abs(a - t) < std::abs(b - t); });
    fit.meanSigned += (t - *nearest) / double(at.size());
  }
  for (double t : truth) {
    if (t < at.front() - kBeatToleranceSeconds || t > at.back() + kBeatToleranceSeconds) continue;
    if (offBy(at, t) > kBeatToleranceSeconds) fit.complete = false;
  }
  return fit;
}

/// How a found key stands to the true one.
const char* keyVerdict(const std::optional<MusicalKey>& found, const std::string& truth) {
  const std::optional<MusicalKey> key = MusicalKey::fromName(truth);
  if (!found) return "none";
  if (*found == *key) return "right";
  if (found->minor != key->minor && found->camelotHour() == key->camelotHour()) return "relative";
  return "wrong";
}

// The whole corpus, one line a track: the test of the analysis. Every figure is printed, so that a
// run shows how far from its target each one is.
TEST(BeatAccuracy, TheCorpusMeetsTheTargets) {
  int steady = 0, steadyRight = 0, octaveErrors = 0, beatsRight = 0;
  int bars = 0, barsRight = 0, keys = 0, keysRight = 0, keysRelative = 0;
  for (const test::CorpusTrack& track : test::beatCorpus()) {
    SCOPED_TRACE(track.name);
    const TrackBeats found = analyse(track);
    std::string line = track.name + ":";
    // Every beat inside the track, each after the one before: what the cache keeps.
    const int64_t end = int64_t(track.samples.size() / 2);
    for (size_t i = 0; i < found.beats.size(); ++i) {
      ASSERT_GE(found.beats[i].count(), 0);
      ASSERT_LT(found.beats[i].count(), end);
      if (i > 0) {
        ASSERT_GT(found.beats[i], found.beats[i - 1]);
      }
    }
    if (track.noBeat) {
      EXPECT_FALSE(found.hasBeat()) << "a made-up tempo of " << found.bpm;
      line += found.hasBeat() ? " a tempo of " + std::to_string(found.bpm) : " no steady beat";
    }
    if (track.tempoVaries) {
      EXPECT_TRUE(found.hasBeat() && found.tempoVaries);
      double worst = 0;
      for (const TempoPoint& p : found.tempoCurve()) {
        // The true tempo halfway through the curve point's two bars.
        const auto next = std::upper_bound(track.beats.begin(), track.beats.end(), seconds(p.at));
        if (next == track.beats.end() || next + 8 >= track.beats.end()) continue;
        const double trueBpm = 60.0 * 8 / (*(next + 7) - *(next - 1));
        worst = std::max(worst, std::abs(p.bpm - trueBpm));
      }
      EXPECT_LE(worst, kCurveToleranceBpm);
      line += " tempo changes: " + std::string(found.tempoVaries ? "said" : "not said") +
              ", curve off by up to " + std::to_string(worst) + " BPM";
    }
    if (track.bpm > 0) {
      ++steady;
      const double ratio = found.bpm / track.bpm;
      const bool octave = std::abs(ratio - 2) < 0.05 || std::abs(ratio - 0.5) < 0.05;
      octaveErrors += octave ? 1 : 0;
      const bool right = std::abs(found.bpm - track.bpm) <= kBpmTolerance && !found.tempoVaries;
      steadyRight += right ? 1 : 0;
      EXPECT_TRUE(right) << found.bpm << " BPM for " << track.bpm;
      char figures[160];
      std::snprintf(figures, sizeof figures, " %.2f BPM (made at %.2f)", found.bpm, track.bpm);
      line += figures;
      if (found.hasBeat()) {
        const BeatFit fit = fitOf(found, track.beats);
        const bool good = fit.worst <= kBeatToleranceSeconds && fit.complete;
        beatsRight += good ? 1 : 0;
        EXPECT_TRUE(good) << "beats off by up to " << fit.worst * 1000 << " ms";
        std::snprintf(figures, sizeof figures, ", beats within %.1f ms (mean %.1f)%s", fit.worst * 1000, fit.meanSigned * 1000,
                      fit.complete ? "" : ", some missed");
        line += figures;
      }
    }
    if (track.firstDownbeat >= 0 && found.hasBeat()) {
      ++bars;
      const std::optional<SampleFrames> down = found.firstDownbeatAt();
      std::vector<double> trueDowns;
      for (size_t i = size_t(track.firstDownbeat); i < track.beats.size(); i += kBeatsPerBar)
        trueDowns.push_back(track.beats[i]);
      const double beat = 60.0 / (track.bpm > 0 ? track.bpm : found.bpm);
      const bool right = down && offBy(trueDowns, seconds(*down)) < beat / 4;
      barsRight += right ? 1 : 0;
      line += right ? ", bars right" : ", bars wrong";
    }
    if (!track.key.empty()) {
      ++keys;
      const std::string verdict = keyVerdict(found.key, track.key);
      keysRight += verdict == "right" ? 1 : 0;
      keysRelative += verdict == "relative" ? 1 : 0;
      line += ", key " + (found.key ? found.key->name() : std::string("none")) + " (" + verdict + ")";
    }
    std::printf("  %s\n", line.c_str());
    std::fflush(stdout);
  }
  std::printf("tempo right on %d of %d steady tracks, %d octave errors; beats right on %d; "
              "bars right on %d of %d; key right on %d of %d (%d its relative)\n",
              steadyRight, steady, octaveErrors, beatsRight, barsRight, bars, keysRight, keys, keysRelative);
  EXPECT_EQ(octaveErrors, 0);
  EXPECT_GE(barsRight, kRightShare * bars);
  EXPECT_GE(keysRight, kRightShare * keys);
}

TEST(BeatAnalysis, SilenceHasNeitherBeatNorKey) {
  BeatAnalysis analysis;
  const std::vector<int16_t> silence(size_t(30) * kCdSampleRate * 2, 0);
  analysis.add(silence.data(), silence.size() / 2);
  const TrackBeats found = analysis.finish();
  EXPECT_FALSE(found.hasBeat());
  EXPECT_FALSE(found.key);
}

}  // namespace
}  // namespace korbix
