/*
 * Makes test discs whose beats are known to the sample, and measures where those beats land in
 * recorded audio. writeKickDisc renders the kicks, opens the written folder as a disc and stores a
 * matching analysis under the contents read from it. kickOnsets finds kicks again in one channel
 * of a mix, and pairKicks compares two such lists to tell how far apart the tracks ran.
 */
#include "kick_discs.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "cdtime/cd_time.h"
#include "discs/disc_identity.h"
#include "discs/disc_image.h"
#include "test_discs.h"
#include "waveform/track_waveform.h"
#include "waveform/waveform_cache.h"

namespace korbix::test {

namespace {

// A kick: a low tone that starts at its peak and dies away within a tenth of a second.
constexpr double kKickHz = 55.0;
constexpr double kKickDecaySeconds = 0.025;
// By this cut the decay has reached e^-6, about 0.25% of the peak, so the end makes no audible
// step.
constexpr double kKickSeconds = 0.15;

}  // namespace

KickDisc writeKickDisc(const std::string& folder, const std::string& cacheFolder, double bpm,
                       double firstBeatSeconds, int seconds, int side) {
  std::filesystem::create_directories(folder);
  const int64_t frames = int64_t{seconds} * kCdSampleRate;
  std::vector<int16_t> samples(static_cast<size_t>(2 * frames), 0);
  TrackBeats beats;
  beats.bpm = bpm;
  beats.firstDownbeat = 0;
  const double beatSeconds = 60.0 / bpm;
  for (int k = 0;; ++k) {
    // Each beat is computed from its index, so rounding never adds up: at 120 bpm from 0.5 s, beat
    // 3 falls at 2.0 s, frame 88200.
    const int64_t at = std::llround((firstBeatSeconds + k * beatSeconds) * kCdSampleRate);
    if (at >= frames) break;
    beats.beats.push_back(SampleFrames(at));
    const int64_t length = std::min<int64_t>(std::llround(kKickSeconds * kCdSampleRate), frames - at);
    for (int64_t i = 0; i < length; ++i) {
      const double t = static_cast<double>(i) / kCdSampleRate;
      // The cosine is 1 at t = 0, so the first sample already has the full peak and marks the beat
      // exactly.
      const double v = kKickPeak * std::cos(2 * M_PI * kKickHz * t) * std::exp(-t / kKickDecaySeconds);
      const auto sample = static_cast<int16_t>(std::lround(v * 32767));
      if (side != 1) samples[static_cast<size_t>(2 * (at + i))] = sample;
      if (side != 0) samples[static_cast<size_t>(2 * (at + i) + 1)] = sample;
    }
  }
  writeSoundFile(folder + "/01.wav", samples);
  const std::unique_ptr<DiscSource> disc = openDiscImage(folder);
  if (!disc) throw std::runtime_error("cannot open " + folder);
  const DiscToc& toc = disc->toc();
  TrackWaveform analysis;
  const int32_t lengthSectors = toc.tracks.front().lengthSectors;
  analysis.peak.assign(static_cast<size_t>(waveformColumns(lengthSectors)), 200);
  analysis.rms.assign(static_cast<size_t>(waveformColumns(lengthSectors)), 60);
  analysis.loudness = -12;
  analysis.beats = beats;
  if (!WaveformCache(cacheFolder).store(toc, toc.tracks.front(), analysis))
    throw std::runtime_error("cannot store the analysis of " + folder);
  return KickDisc{folder, discIdentityText(discIdentityNumber(toc)), bpm, firstBeatSeconds, seconds};
}

// The envelope points use integer division: for 60 seconds they fall at 0, 6, 13 and so on up to
// 60.
SetFileRecord kickEntry(const KickDisc& disc, int position, int32_t start, int32_t end, int32_t mix) {
  SetFileRecord r;
  r.position = position;
  r.diskId.assign(disc.diskId);
  r.trackNo = 1;
  r.trackName = "kicks";
  r.lengthFrames = disc.seconds * kFramesPerSecond;
  r.startFrame = start;
  r.endFrame = end;
  r.mixFrame = mix;
  // Ten points, evenly over the track, at full volume.
  for (int i = 0; i < kDotsPerEntry; ++i)
    r.dots[static_cast<size_t>(i)] = {disc.seconds * i / (kDotsPerEntry - 1), 25};
  return r;
}

std::vector<int64_t> kickOnsets(const std::vector<float>& interleaved, int side) {
  std::vector<int64_t> onsets;
  const auto spacing = static_cast<int64_t>(kKickSpacingSeconds * kCdSampleRate);
  const int64_t frames = static_cast<int64_t>(interleaved.size() / 2);
  float loudest = 0;
  for (int64_t f = 0; f < frames; ++f)
    loudest = std::max(loudest, std::fabs(interleaved[static_cast<size_t>(2 * f + side)]));
  const double threshold = kKickThresholdShare * loudest;
  // In a silent channel the threshold is 0 and every frame would pass it.
  if (loudest == 0) return onsets;
  for (int64_t f = 0; f < frames; ++f) {
    if (std::fabs(interleaved[static_cast<size_t>(2 * f + side)]) < threshold) continue;
    // The distance is taken from the last recorded onset, so the later swings of the same 0.15 s
    // kick are not counted again.
    if (onsets.empty() || f - onsets.back() > spacing) onsets.push_back(f);
  }
  return onsets;
}

// Both lists must be in ascending order for the binary searches. Kicks of out before the first of
// in are left out.
KickPairs pairKicks(const std::vector<int64_t>& out, const std::vector<int64_t>& in) {
  KickPairs result;
  if (in.empty()) return result;
  for (auto o = std::lower_bound(out.begin(), out.end(), in.front()); o != out.end(); ++o) {
    const auto after = std::lower_bound(in.begin(), in.end(), *o);
    // Since in is not empty, at least one neighbour replaces this value.
    int64_t apart = INT64_MAX;
    if (after != in.end()) apart = *after - *o;
    if (after != in.begin()) apart = std::min(apart, *o - *std::prev(after));
    const double ms = static_cast<double>(apart) * 1000.0 / kCdSampleRate;
    ++result.pairs;
    // Strictly greater: the earliest of equal worst pairs is kept, and worstAt stays -1 when every
    // pair meets exactly.
    if (ms > result.worstMs) {
      result.worstMs = ms;
      result.worstAt = *o;
    }
  }
  return result;
}

}  // namespace korbix::test
