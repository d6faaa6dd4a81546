#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/audio_format.h"
#include "outputs/cue_ring.h"
#include "outputs/stream_lead.h"

namespace korbix {

/// Keeps the headphone device, which runs on its own crystal, fed from the master's clock: at each
/// of the device's callbacks it says at which ratio the resampler is to take the cue stream, so that
/// the frames waiting between the master's callbacks and the device's stay at the target however
/// long the two run, and the headphones keep one delay behind the master.
///
/// What waits is measured as the difference of the two sides' leads on the ring's clock
/// (StreamLead), not as the ring's fill: that jumps by a whole callback of either side, and its mean
/// as seen from the device's callbacks drifts with the phase between the two, which for two devices
/// at one rate changes over minutes and would carry the delay with it.
///
/// The ratio comes from a second-order loop (proportional and integral) on that error, smoothed
/// first: the integral learns the two crystals' true ratio within seconds, the proportional term
/// holds the delay, and the smoothing keeps the callbacks' remaining jitter out of the pitch.
///
/// Before the target waits, while the master is paused, and whenever the ring could not feed a
/// whole callback, the device plays silence and takes nothing; it starts again once the target
/// waits, at the ratio it had learnt. Pure arithmetic on the ring's counts: the device's callback
/// only, no locks, no allocation.
class DriftControl {
 public:
  /// Crystals differ by some hundred parts per million; the correction never goes further than this
  /// (9 cents, reached only while the loop takes up a hiccup of either side).
  static constexpr double kMostCorrection = 0.005;

  /// `nominalRatio`: stream frames per device frame if both clocks were exact (44100 / device rate).
  /// `targetFill`: the frames that should wait between the two callbacks. `deviceRate`: the device's
  /// nominal rate. `readAhead`: frames the resampler may take from the ring beyond those it plays.
  DriftControl(double nominalRatio, double targetFill, double deviceRate, double readAhead)
      : nominal_(nominalRatio),
        target_(targetFill),
        deviceRate_(deviceRate),
        readAhead_(readAhead),
        own_(targetFill) {}

  /// The ratio (stream frames per device frame) at which to play the next `frames` device frames,
  /// from the ring as it stands; 0: play silence and take nothing.
  double next(CueRing& ring, size_t frames) {
    const std::optional<CueRing::ProducerStamp> producer = ring.producer();
    if (!producer) return 0;
    const double now = ring.now();
    // While silent the device takes nothing, so only this callback says where it stands.
    if (!playing_) own_.restart();
    // The frames between the two callbacks.
    double waiting = producer->lead - own_.note(taken_, now, kSampleRate);
    // The master has pushed nothing for half of what waits: it has paused, or stalled. What it is
    // heard at is no measure of the clocks then.
    const bool producerStopped = now - producer->at > 0.5 * target_ / kSampleRate;
    // The most this callback can take from the ring: the resampler reads ahead in pieces.
    const double needed = nominal_ * (1 + kMostCorrection) * static_cast<double>(frames) + readAhead_;
    const double inRing = static_cast<double>(ring.fill());
    const bool starting = !playing_;
    // A master that has just started may fill its device in a burst and then wait for it to run:
    // only a master that has run on time for a while tells where its stream stands.
    if (starting &&
        (producerStopped || producer->steadyPushes < kSteadyPushes || waiting < target_ || inRing < needed))
      return 0;
    playing_ = true;
    // What waits beyond the target as the device starts (up to a callback of the master's, which
    // waits on between two of the device's), or far beyond it after the device itself stalled:
    // gliding that back would bend the pitch for seconds; passing over the surplus at once is one
    // jump, where the headphones start or just after a dropout.
    if (starting || waiting - target_ > kMostSurplus * target_) waiting -= skipSurplus(ring, waiting);
    if (static_cast<double>(ring.fill()) < needed) {
      playing_ = false;
      return 0;
    }
    if (!producerStopped) steer(waiting - target_, static_cast<double>(frames) / deviceRate_);
    const double ratio = nominal_ * (1 + correction_);
    taken_ += ratio * static_cast<double>(frames);
    return ratio;
  }

  /// The resampler found the ring dry and played `frames` of silence in the stream's place: the
  /// stream is that much further behind.
  void noteStarved(size_t frames) { taken_ -= static_cast<double>(frames); }

 private:
  // The loop's natural frequency and damping: settled within some ten seconds after a start, with
  // little overshoot.
  static constexpr double kNaturalFrequency = 0.5;  // radians per second
  static constexpr double kDamping = 0.8;
  // The error is in stream frames and moves by kSampleRate frames a second per unit of correction.
  static constexpr double kProportionalGain = 2 * kDamping * kNaturalFrequency / kSampleRate;
  static constexpr double kIntegralGain = kNaturalFrequency * kNaturalFrequency / kSampleRate;
  // The error's smoothing: well inside the loop's own time, well beyond the callbacks' jitter.
  static constexpr double kSmoothingSeconds = 0.3;
  // More than this part of the target above it is a stall of the device, taken up at once.
  static constexpr double kMostSurplus = 0.5;
  // The master's callbacks on time in a row before the headphones start on its stream: some 90 ms
  // at 512 frames a callback.
  static constexpr size_t kSteadyPushes = 8;

  // Passes over what waits beyond the target, as far as the ring holds it; returns how much.
  double skipSurplus(CueRing& ring, double waiting) {
    const double skipped = static_cast<double>(ring.skip(static_cast<size_t>(waiting - target_)));
    taken_ += skipped;
    filtered_ = waiting - skipped - target_;
    return skipped;
  }

  void steer(double error, double seconds) {
    filtered_ += std::min(1.0, seconds / kSmoothingSeconds) * (error - filtered_);
    integral_ =
        std::clamp(integral_ + kIntegralGain * filtered_ * seconds, -kMostCorrection, kMostCorrection);
    correction_ = std::clamp(kProportionalGain * filtered_ + integral_, -kMostCorrection, kMostCorrection);
  }

  const double nominal_;
  const double target_;
  const double deviceRate_;
  const double readAhead_;
  StreamLead own_;       // the device's side of the clock
  double taken_ = 0;     // stream frames played so far, the silence of a dry ring left out
  double filtered_ = 0;  // the smoothed error
  double integral_ = 0;
  double correction_ = 0;
  bool playing_ = false;
};

}  // namespace korbix
