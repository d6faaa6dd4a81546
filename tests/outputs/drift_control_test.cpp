// The headphone device's drift control on the simulated clock: the master's callbacks put the cue
// stream into the ring at 44.1 kHz by the master's clock, late now and then as a busy machine makes
// them; the headphone device takes it out by its own clock, some hundred parts per million off, in
// callbacks of changing sizes, through a resampler that reads ahead in pieces. What is measured is
// what a listener hears: which frame of the stream each device plays at the same moment. The delay
// must settle within seconds and then stay put, at the right pitch, for an hour; a pause of the
// master, or a dropout of the device, must leave it where it was.

#include "outputs/drift_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#include "outputs/cue_ring.h"

namespace korbix {
namespace {

constexpr double kTarget = 4096;
constexpr size_t kPullFrames = 1024;  // the resampler reads ahead in pieces of this many frames
constexpr int kMasterBlock = 512;
// PulseAudio's start of a stream: a few callbacks at once to fill the device, then nothing until
// the stream really runs.
constexpr int kStartBurst = 3;
constexpr double kStartGap = 0.42;
constexpr double kMostDelayMoveFrames = 0.002 * kSampleRate;  // 2 ms
constexpr double kMostPitchError = 50e-6;

struct DriftCase {
  const char* name;
  double deviceRate;    // as the headphone device is labelled
  double ppm;           // how far its crystal is off
  int deviceBlock;      // frames per callback of the headphone device, on average
  bool changingBlocks;  // callbacks of half to one and a half times that, at random
};

void PrintTo(const DriftCase& c, std::ostream* os) {
  *os << c.name;
}

/// How late a callback comes after its due time: a little, always, and now and then 5 ms.
class Lateness {
 public:
  explicit Lateness(unsigned seed) : random_(seed) {}
  double next() {
    const double usual = std::abs(jitter_(random_));
    return (random_() % 500 == 0) ? usual + 0.005 : usual;
  }

 private:
  std::mt19937 random_;
  std::normal_distribution<double> jitter_{0.0, 0.0002};
};

/// The master and the headphone device around one ring and one drift control, on one simulated
/// clock (the master's). Every frame of the stream carries its own number, so what the headphones
/// play tells which frame they are at.
class CueLink {
 public:
  explicit CueLink(const DriftCase& c)
      : case_(c),
        trueDeviceRate_(c.deviceRate * (1 + c.ppm * 1e-6)),
        ring_(8 * static_cast<size_t>(kTarget), kTarget, [this] { return now_; }),
        control_(kSampleRate / c.deviceRate, kTarget, c.deviceRate, kPullFrames),
        masterLate_(1),
        deviceLate_(2),
        sizes_(3) {
    startMaster(0.05, kStartBurst, kStartGap);
  }

  /// The true ratio of stream frames to device frames.
  double trueRatio() const { return kSampleRate / trueDeviceRate_; }

  /// The master plays on from `at` (seconds), after `burst` callbacks at once and a wait of `gap`.
  void startMaster(double at, int burst, double gap) {
    masterOn_ = true;
    burst_ = burst;
    masterStart_ = at + gap;
    masterDue_ = at;
    masterCallbacks_ = 0;
    masterFirst_ = pushed_;
  }
  /// The master stops (its stream paused) at `at`.
  void pauseMasterAt(double at) { masterPauseAt_ = at; }
  /// The headphone device gets no callback for `seconds` from `at`, as in a dropout.
  void stallDeviceAt(double at, double seconds) {
    deviceStallAt_ = at;
    deviceStall_ = seconds;
  }

  /// One device callback's record.
  struct Heard {
    double seconds;  // when the device's callback was due
    double delay;    // stream frames the headphones play behind the master then; NaN: silence
    double ratio;    // 0: silence
  };

  /// Runs until `seconds`, calling `onHeard` at each device callback.
  void runUntil(double seconds, const std::function<void(const Heard&)>& onHeard) {
    while (deviceDue_ < seconds) {
      const double masterAt = masterDue_ + masterLateness_;
      const double deviceAt = deviceDue_ + deviceLateness_;
      if (masterOn_ && masterAt <= deviceAt) {
        masterCallback(masterAt);
      } else {
        onHeard(deviceCallback(deviceAt));
      }
    }
  }

  uint64_t starved() const { return starved_; }
  const CueRing& ring() const { return ring_; }

 private:
  void masterCallback(double at) {
    now_ = at;
    if (masterPauseAt_ > 0 && at >= masterPauseAt_) {
      masterOn_ = false;
      masterPauseAt_ = 0;
      return;
    }
    std::vector<float> block(2 * kMasterBlock);
    for (int i = 0; i < kMasterBlock; ++i, ++pushed_) {
      block[2 * i] = static_cast<float>(pushed_ / 4096);
      block[2 * i + 1] = static_cast<float>(pushed_ % 4096);
    }
    ring_.push(block.data(), kMasterBlock);
    masterHeard_ = true;
    ++masterCallbacks_;
    masterDue_ = masterCallbacks_ < burst_
                     ? masterDue_
                     : masterStart_ + (masterCallbacks_ - burst_ + 1) * kMasterBlock / double{kSampleRate};
    masterLateness_ = masterLate_.next();
  }

  Heard deviceCallback(double at) {
    now_ = at;
    const double due = deviceDue_;
    int frames = case_.deviceBlock;
    if (case_.changingBlocks)
      frames = frames / 2 + static_cast<int>(sizes_() % static_cast<unsigned>(frames));
    const double ratio = control_.next(ring_, static_cast<size_t>(frames));
    Heard heard{due, std::nan(""), ratio};
    if (ratio > 0) {
      // The frame heard first in this callback, against the frame the master plays at that moment.
      pull(1);
      const int64_t frame =
          static_cast<int64_t>(held_.front().first) * 4096 + static_cast<int64_t>(held_.front().second);
      if (masterHeard_) heard.delay = masterFrameAt(due) - static_cast<double>(frame) - fraction_;
      fraction_ += ratio * frames;
      const auto whole = static_cast<size_t>(fraction_);
      fraction_ -= static_cast<double>(whole);
      pull(whole);
      held_.erase(held_.begin(), held_.begin() + static_cast<ptrdiff_t>(whole));
    }
    deviceFrames_ += frames;
    deviceDue_ = static_cast<double>(deviceFrames_) / trueDeviceRate_;
    if (deviceStallAt_ > 0 && deviceDue_ >= deviceStallAt_) {
      // The device's clock ran on; its callbacks did not.
      deviceFrames_ += static_cast<int64_t>(deviceStall_ * trueDeviceRate_);
      deviceDue_ = static_cast<double>(deviceFrames_) / trueDeviceRate_;
      deviceStallAt_ = 0;
    }
    deviceLateness_ = deviceLate_.next();
    return heard;
  }

  // The frame the master's device plays at `t`: its burst filled the device's buffer, which it
  // plays out from the start on.
  double masterFrameAt(double t) const {
    return static_cast<double>(masterFirst_) + (t - masterStart_) * kSampleRate;
  }

  // The resampler's read-ahead: whole pieces from the ring until it holds `frames`.
  void pull(size_t frames) {
    std::vector<float> piece(2 * kPullFrames);
    while (held_.size() < frames) {
      const size_t got = ring_.pop(piece.data(), kPullFrames);
      for (size_t i = 0; i < got; ++i) held_.emplace_back(piece[2 * i], piece[2 * i + 1]);
      if (got < kPullFrames) {
        starved_ += kPullFrames - got;
        control_.noteStarved(kPullFrames - got);
        for (size_t i = got; i < kPullFrames; ++i) held_.emplace_back(-1.0f, -1.0f);
      }
    }
  }

  const DriftCase case_;
  const double trueDeviceRate_;
  double now_ = 0;
  CueRing ring_;
  DriftControl control_;
  Lateness masterLate_;
  Lateness deviceLate_;
  std::mt19937 sizes_;

  bool masterOn_ = false;
  int burst_ = 0;
  double masterStart_ = 0;
  double masterDue_ = 0;
  double masterLateness_ = 0;
  double masterPauseAt_ = 0;
  int64_t masterCallbacks_ = 0;
  int64_t pushed_ = 0;
  int64_t masterFirst_ = 0;  // the first frame since the master's last start
  bool masterHeard_ = false;

  double deviceDue_ = 0;
  double deviceLateness_ = 0;
  int64_t deviceFrames_ = 0;
  double deviceStallAt_ = 0;
  double deviceStall_ = 0;
  std::deque<std::pair<float, float>> held_;
  double fraction_ = 0;
  uint64_t starved_ = 0;
};

const DriftCase kCases[] = {
    {"SameRateExactClocks", 44100, 0, 512, false}, {"SameRateFast", 44100, 250, 512, false},
    {"SameRateSlow", 44100, -250, 256, true},      {"SameRateFarOff", 44100, 2000, 512, false},
    {"OtherRateFast", 48000, 300, 480, true},      {"OtherRateSlow", 48000, -300, 1024, false},
};

class DriftControlTest : public ::testing::TestWithParam<DriftCase> {};

TEST_P(DriftControlTest, SettlesWithinSecondsThenHoldsTheDelayAndThePitchForAnHour) {
  CueLink link(GetParam());
  constexpr double kHour = 3600;
  constexpr double kSettled = 10;
  std::vector<CueLink::Heard> heard;
  link.runUntil(kHour, [&](const CueLink::Heard& h) {
    if (h.seconds >= kSettled) heard.push_back(h);
  });
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(link.starved(), 0u) << "the headphones ran dry";
  EXPECT_EQ(link.ring().dropped(), 0u) << "the ring overflowed";

  // Every callback from 10 s on plays the cue stream, within 2 ms of the delay it settled at.
  double settled = 0;
  for (const CueLink::Heard& h : heard) settled += h.delay;
  settled /= static_cast<double>(heard.size());
  double furthest = 0;
  for (const CueLink::Heard& h : heard) {
    ASSERT_GT(h.ratio, 0) << "silent at " << h.seconds << " s";
    furthest = std::max(furthest, std::abs(h.delay - settled));
  }
  EXPECT_LT(furthest, kMostDelayMoveFrames) << "the delay moved by up to " << furthest << " frames";
  // The target waits between the callbacks; the master's device holds what its start put in.
  EXPECT_NEAR(settled, kTarget - kStartBurst * kMasterBlock, 32) << "not the target's delay";

  // Second by second, the pitch is the one the two crystals call for.
  double worst = 0;
  for (size_t i = 0; i < heard.size();) {
    const double second = std::floor(heard[i].seconds);
    double sum = 0;
    size_t n = 0;
    for (; i < heard.size() && std::floor(heard[i].seconds) == second; ++i, ++n) sum += heard[i].ratio;
    worst = std::max(worst, std::abs(sum / static_cast<double>(n) / link.trueRatio() - 1));
  }
  EXPECT_LT(worst, kMostPitchError) << "a second's pitch was off by " << worst * 1e6 << " ppm";
}

INSTANTIATE_TEST_SUITE_P(Clocks, DriftControlTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

/// The settled delay over [from, to) seconds, and how far any callback in it strays from it;
/// silence counts as straying without end.
struct DelaySpan {
  double mean = 0;
  double furthest = 0;
};
DelaySpan delayOver(CueLink& link, double from, double to) {
  std::vector<double> delays;
  bool silent = false;
  link.runUntil(to, [&](const CueLink::Heard& h) {
    if (h.seconds < from) return;
    if (h.ratio <= 0) silent = true;
    delays.push_back(h.delay);
  });
  DelaySpan span;
  for (double d : delays) span.mean += d;
  span.mean /= static_cast<double>(delays.size());
  for (double d : delays) span.furthest = std::max(span.furthest, std::abs(d - span.mean));
  if (silent) span.furthest = INFINITY;
  return span;
}

TEST(DriftControl, AfterAPauseOfTheMasterTheHeadphonesComeBackAtTheSameDelay) {
  CueLink link({"Fast", 44100, 300, 512, true});
  const DelaySpan before = delayOver(link, 10, 60);
  link.pauseMasterAt(60);
  bool silentWhilePaused = true;
  link.runUntil(70, [&](const CueLink::Heard& h) {
    if (h.seconds > 61) silentWhilePaused = silentWhilePaused && h.ratio == 0;
  });
  EXPECT_TRUE(silentWhilePaused);
  link.startMaster(70, kStartBurst, kStartGap);
  // Within a second of the master's sound, back at the delay and the pitch it had.
  double worstPitch = 0;
  link.runUntil(71.5, [&](const CueLink::Heard& h) {
    if (h.ratio > 0) worstPitch = std::max(worstPitch, std::abs(h.ratio / link.trueRatio() - 1));
  });
  EXPECT_LT(worstPitch, 4 * kMostPitchError) << "the ratio learnt before the pause was lost";
  const DelaySpan after = delayOver(link, 71.5, 120);
  EXPECT_LT(before.furthest, kMostDelayMoveFrames);
  EXPECT_LT(after.furthest, kMostDelayMoveFrames);
  EXPECT_NEAR(after.mean, before.mean, kMostDelayMoveFrames);
  EXPECT_EQ(link.starved(), 0u);
}

TEST(DriftControl, ADropoutOfTheDeviceIsTakenUpAtOnce) {
  CueLink link({"Slow", 44100, -300, 512, false});
  const DelaySpan before = delayOver(link, 10, 60);
  link.stallDeviceAt(60, 0.3);  // some 13,000 frames pile up in the ring
  link.runUntil(61, [](const CueLink::Heard&) {});
  const DelaySpan after = delayOver(link, 61, 120);
  EXPECT_LT(after.furthest, kMostDelayMoveFrames);
  EXPECT_NEAR(after.mean, before.mean, kMostDelayMoveFrames);
  EXPECT_EQ(link.ring().dropped(), 0u);
}

}  // namespace
}  // namespace korbix
