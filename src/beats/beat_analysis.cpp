#include "beats/beat_analysis.h"

#include <dsp/keydetection/GetKeyMode.h>
#include <dsp/onsets/DetectionFunction.h>
#include <dsp/tempotracking/DownBeat.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <vector>

#include "beats/beat_tracking.h"
#include "beats/tempo_tracker.h"
#include "cdtime/cd_time.h"

namespace korbix {

namespace {

// The onsets are found at half the CD rate, in frames of 512 samples a step of 256 apart: the
// step is 11.6 ms, the one the tempo tracker's weights are made for (512 samples at 44.1 kHz), at
// half the cost per second, since nothing above 11 kHz is needed to hear where a beat falls.
constexpr int kHalving = 2;
constexpr int kOnsetRate = kCdSampleRate / kHalving;
constexpr int kOnsetStep = 256;
constexpr int kOnsetFrame = 2 * kOnsetStep;
static_assert(double(kOnsetRate) / kOnsetStep == kOnsetFramesPerSecond);
// The bars are told from the audio at about 2.7 kHz: the onset rate divided by this.
constexpr int kBarDecimation = 8;
// The key is found on the audio at the CD rate (its chroma reaches up to 2 kHz). Its own averages:
// the chroma over 10 s, the key over 10 s, as its authors tune it.
constexpr double kKeyChromaSeconds = 10;
constexpr double kKeyMedianSeconds = 10;
constexpr float kConcertPitch = 440;
// A block of audio quieter than this (RMS, -50 dBFS) does not vote for the track's key.
constexpr double kQuietestKeyBlock = 0.003;
// The low band of the onset spectrum where a kick drum is: bins 1 to 3 of 43 Hz (43 to 129 Hz).
constexpr int kLowBandFirstBin = 1;
constexpr int kLowBandLastBin = 3;
constexpr int kOnsetBins = kOnsetFrame / 2 + 1;

// The key finder of the library rotates two tables it shares between all its instances in place
// while it works, so two threads must never be inside it at once.
std::mutex& keyFinderMutex() {
  static std::mutex mutex;
  return mutex;
}

DFConfig onsetConfig() {
  DFConfig config{};
  config.stepSize = kOnsetStep;
  config.frameLength = kOnsetFrame;
  // The complex spectral difference: what the tempo tracker is designed and tested on.
  config.DFType = DF_COMPLEXSD;
  config.dbRise = 3;
  config.adaptiveWhitening = false;
  config.whiteningRelaxCoeff = -1;
  config.whiteningFloor = -1;
  return config;
}

}  // namespace

struct BeatAnalysis::Stages {
  Stages()
      : onsets(onsetConfig()),
        bars(float(kOnsetRate), kBarDecimation, kOnsetStep),
        keys(kCdSampleRate, kConcertPitch, kKeyChromaSeconds, kKeyMedianSeconds) {
    bars.setBeatsPerBar(kBeatsPerBar);
    frame.assign(kOnsetFrame, 0.0);
    block.resize(keys.getBlockSize());
  }

  void addMono(double left, double right) {
    const double mono = (left + right) / 65536.0;
    block[blockFill++] = mono;
    if (blockFill == block.size()) finishKeyBlock();
    halved += mono / kHalving;
    if (++halvedCount < kHalving) return;
    step[stepFill++] = halved;
    halved = 0;
    halvedCount = 0;
    if (stepFill == kOnsetStep) finishOnsetStep();
  }

  void finishOnsetStep() {
    stepFill = 0;
    // The frame slides on by one step: the last step of audio enters at its end.
    std::copy(frame.begin() + kOnsetStep, frame.end(), frame.begin());
    std::copy(step.begin(), step.end(), frame.begin() + kOnsetStep);
    curves.full.push_back(onsets.processTimeDomain(frame.data()));
    // The rise of energy over the spectrum (how loud an onset is) and in its low band alone (where
    // a kick drum, or a bass note, begins).
    const double* magnitude = onsets.getSpectrumMagnitude();
    double low = 0, all = 0;
    for (int bin = 0; bin < kOnsetBins; ++bin) {
      const double rise = std::max(0.0, magnitude[bin] - magnitudes[size_t(bin)]);
      magnitudes[size_t(bin)] = magnitude[bin];
      all += rise;
      if (bin >= kLowBandFirstBin && bin <= kLowBandLastBin) low += rise;
    }
    curves.low.push_back(low);
    curves.flux.push_back(all);
    std::array<float, kOnsetStep> forBars;
    std::transform(step.begin(), step.end(), forBars.begin(), [](double v) { return float(v); });
    bars.pushAudioBlock(forBars.data());
  }

  void finishKeyBlock() {
    blockFill = 0;
    double energy = 0;
    for (double v : block) energy += v * v;
    int key = 0;
    {
      const std::lock_guard lock(keyFinderMutex());
      key = keys.process(block.data());
    }
    // Silence has no key, though the finder names one for it (C major, its first).
    if (energy < kQuietestKeyBlock * kQuietestKeyBlock * double(block.size())) return;
    // 1 to 12: C major to B major; 13 to 24: C minor to B minor.
    if (key >= 1 && key <= 24) ++keyVotes[size_t(key - 1)];
  }

  std::optional<MusicalKey> key() const {
    const auto most = std::max_element(keyVotes.begin(), keyVotes.end());
    if (*most == 0) return std::nullopt;
    const int index = int(most - keyVotes.begin());
    return MusicalKey{index % 12, index >= 12};
  }

  DetectionFunction onsets;
  DownBeat bars;
  GetKeyMode keys;
  OnsetCurves curves;
  std::vector<double> frame;
  std::array<double, kOnsetStep> step{};
  size_t stepFill = 0;
  double halved = 0;
  int halvedCount = 0;
  std::array<double, kOnsetBins> magnitudes{};
  std::vector<double> block;
  size_t blockFill = 0;
  std::array<int, 24> keyVotes{};
  /// The stereo frames added.
  int64_t frames = 0;
};

BeatAnalysis::BeatAnalysis() : stages_(std::make_unique<Stages>()) {}

BeatAnalysis::~BeatAnalysis() = default;

void BeatAnalysis::add(const int16_t* samples, size_t frames) {
  for (size_t f = 0; f < frames; ++f) stages_->addMono(samples[2 * f], samples[2 * f + 1]);
  stages_->frames += int64_t(frames);
}

TrackBeats BeatAnalysis::finish() {
  Stages& s = *stages_;
  TrackBeats result;
  result.key = s.key();
  const std::optional<BeatTrack> track = trackBeats(s.curves);
  if (!track) return result;
  // The frame of an onset curve that holds a beat, in sample frames of the track. A beat the onset's
  // lead puts a hair before the track's first sample is the beat the track starts on; none lies past
  // its last.
  const double samplesPerFrame = double(kCdSampleRate) / kOnsetFramesPerSecond;
  std::vector<double> kept;
  for (double frame : track->beats) {
    const int64_t at = std::max<int64_t>(0, std::llround(frame * samplesPerFrame + kOnsetLatencySamples));
    if (at >= s.frames || (!result.beats.empty() && at <= result.beats.back().count())) continue;
    result.beats.push_back(SampleFrames(at));
    kept.push_back(frame);
  }
  if (result.beats.empty()) return result;
  result.bpm = std::round(track->bpm * 100) / 100;
  result.tempoVaries = track->tempoVaries;

  size_t barAudioLength = 0;
  const float* barAudio = s.bars.getBufferedAudio(barAudioLength);
  std::vector<int> downbeats;
  s.bars.findDownBeats(barAudio, barAudioLength, kept, downbeats);
  if (!downbeats.empty()) result.firstDownbeat = downbeats.front() % kBeatsPerBar;
  return result;
}

}  // namespace korbix
