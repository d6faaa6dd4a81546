#include "waveform/waveform_analysis.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_discs.h"
#include "waveform/track_waveform.h"

namespace korbix {
namespace {

constexpr int64_t kFramesPerSecondOfAudio = kCdSampleRate;

// Ten and a half seconds: silence, a half-scale 1 kHz tone over seconds 2 to 4, a full-scale burst
// of a tenth of a second inside second 7, silence after.
int16_t testTrackSample(int64_t frame) {
  const int64_t second = frame / kFramesPerSecondOfAudio;
  if (second >= 2 && second <= 4) return test::sineAt(frame, 1000, 0.5);
  const int64_t burstFrom = 7 * kFramesPerSecondOfAudio + kFramesPerSecondOfAudio / 2;
  if (frame >= burstFrom && frame < burstFrom + kFramesPerSecondOfAudio / 10)
    return (frame % 2) ? 32767 : -32767;
  return 0;
}

struct ColumnCase {
  int column;
  int peakLow, peakHigh;
  int rmsLow, rmsHigh;
};

TEST(WaveformAnalysis, ColumnsShowSilenceToneAndBurstAtTheirSeconds) {
  const int32_t length = 10 * kFramesPerSecond + kFramesPerSecond / 2;
  test::FakeDisc disc(test::TocBuilder::sectors({length}), test::monoSamples(testTrackSample));
  const std::optional<TrackWaveform> w = analyseTrack(disc, disc.toc().tracks[0]);
  ASSERT_TRUE(w);
  // Every second begun has its column, the half second at the end too.
  ASSERT_EQ(w->columns(), 11);
  ASSERT_EQ(w->rms.size(), 11u);
  // Half scale is 128 of 255; a sine's RMS is its peak over root two (90); the burst is a tenth of
  // its second at full scale, so its RMS is full scale times the root of a tenth (81).
  const ColumnCase cases[] = {
      {0, 0, 0, 0, 0},       {1, 0, 0, 0, 0}, {2, 127, 128, 89, 91}, {3, 127, 128, 89, 91},
      {4, 127, 128, 89, 91}, {5, 0, 0, 0, 0}, {6, 0, 0, 0, 0},       {7, 255, 255, 80, 82},
      {8, 0, 0, 0, 0},       {9, 0, 0, 0, 0}, {10, 0, 0, 0, 0},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_GE(w->peak[c.column], c.peakLow);
    EXPECT_LE(w->peak[c.column], c.peakHigh);
    EXPECT_GE(w->rms[c.column], c.rmsLow);
    EXPECT_LE(w->rms[c.column], c.rmsHigh);
  }
}

TEST(WaveformAnalysis, QuietestSoundStillShowsAboveSilence) {
  test::FakeDisc disc(test::TocBuilder::sectors({2 * kFramesPerSecond}), test::monoSamples([](int64_t frame) {
                        return int16_t(frame < kCdSampleRate ? 0 : 1);
                      }));
  const std::optional<TrackWaveform> w = analyseTrack(disc, disc.toc().tracks[0]);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->peak[0], 0);
  EXPECT_EQ(w->peak[1], 1);
  EXPECT_EQ(w->rms[1], 1);
}

// The EBU's calibration: a 1 kHz stereo sine at -23 dBFS reads -23 LUFS; the analysis must be
// within 0.1 LU of every level of such a tone.
TEST(WaveformAnalysis, LoudnessOfCalibrationTonesWithinATenthOfAnLu) {
  for (const double lufs : {-23.0, -18.0, -33.0}) {
    SCOPED_TRACE(lufs);
    const double amplitude = std::pow(10.0, lufs / 20.0);
    test::FakeDisc disc(
        test::TocBuilder::sectors({20 * kFramesPerSecond}),
        test::monoSamples([amplitude](int64_t f) { return test::sineAt(f, 1000, amplitude); }));
    const std::optional<TrackWaveform> w = analyseTrack(disc, disc.toc().tracks[0]);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->hasLoudness());
    EXPECT_NEAR(w->loudness, lufs, 0.1);
  }
}

TEST(WaveformAnalysis, SilentTrackHasNoLoudness) {
  test::FakeDisc disc(test::TocBuilder::sectors({5 * kFramesPerSecond}),
                      test::monoSamples([](int64_t) { return int16_t(0); }));
  const std::optional<TrackWaveform> w = analyseTrack(disc, disc.toc().tracks[0]);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->hasLoudness());
}

TEST(WaveformAnalysis, StopsBeforeTheNextReadWhenToldAndGivesNothing) {
  test::FakeDisc disc(test::TocBuilder::sectors({10 * kFramesPerSecond}), test::monoSamples(testTrackSample));
  int asked = 0;
  const std::optional<TrackWaveform> w =
      analyseTrack(disc, disc.toc().tracks[0], [&] { return ++asked <= 3; });
  EXPECT_FALSE(w);
  EXPECT_EQ(disc.reads(), 3);
}

TEST(WaveformAnalysis, ProgressClimbsToTheWholeTrack) {
  test::FakeDisc disc(test::TocBuilder::sectors({4 * kFramesPerSecond}), test::monoSamples(testTrackSample));
  std::vector<int> seen;
  analyseTrack(disc, disc.toc().tracks[0], {}, [&](int p) { seen.push_back(p); });
  EXPECT_EQ(seen, (std::vector<int>{25, 50, 75, 100}));
}

struct JumpCase {
  double previous, next;
  bool jump;
};

TEST(WaveformAnalysis, LoudnessJumpIsMoreThanThreeLuEitherWay) {
  const double unknown = -HUGE_VAL;
  const JumpCase cases[] = {{-14, -10.9, true}, {-14, -11, false},    {-10, -13.5, true},
                            {-10, -12, false},  {unknown, -5, false}, {-5, unknown, false}};
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.next);
    EXPECT_EQ(loudnessJump(c.previous, c.next), c.jump);
  }
}

}  // namespace
}  // namespace korbix
