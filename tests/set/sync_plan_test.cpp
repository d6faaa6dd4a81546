// The plan of a set's synced transitions: the incoming entry at the outgoing one's tempo from its
// first sample, its downbeats on the outgoing's, then back to its own tempo over the set's bars, or
// holding the tempo; and what that makes of the set's length.

#include <gtest/gtest.h>

#include <cmath>

#include "beats/track_beats.h"
#include "known_analyses.h"
#include "set/beat_match.h"
#include "set/entry_span.h"
#include "set/tempo_curve.h"

namespace korbix::test {
namespace {

constexpr int32_t kTrackFrames = 180 * kFramesPerSecond;

EntrySpan spanOf(int32_t start, int32_t end, int32_t mix) {
  EntrySpan span;
  span.start = CdFrames(start);
  span.stop = CdFrames(end);
  span.handover = CdFrames(std::min(mix, end));
  return span;
}

double beatSamples(double bpm) {
  return kCdSampleRate * 60.0 / bpm;
}

TEST(TempoCurveTest, AGlideTakesTheTimeItsChangingRatioGivesAndPositionAfterUndoesIt) {
  const TempoCurve steady{0.8, std::nullopt, SampleFrames(0), 0.8};
  EXPECT_DOUBLE_EQ(steady.playingFrames(SampleFrames(0), SampleFrames(44100)), 44100 / 0.8);
  EXPECT_FALSE(steady.atDiscSpeed());
  EXPECT_TRUE(TempoCurve{}.atDiscSpeed());

  const TempoCurve glide{0.8, SampleFrames(100000), SampleFrames(200000), 1.2};
  EXPECT_DOUBLE_EQ(glide.ratioAt(SampleFrames(50000)), 0.8);
  EXPECT_DOUBLE_EQ(glide.ratioAt(SampleFrames(200000)), 1.0);
  EXPECT_DOUBLE_EQ(glide.ratioAt(SampleFrames(400000)), 1.2);
  // Through the glide the time is the integral of 1 / ratio: L / (r1 - r0) * ln(r1 / r0).
  const double through = 200000 / 0.4 * std::log(1.2 / 0.8);
  EXPECT_NEAR(glide.playingFrames(SampleFrames(100000), SampleFrames(300000)), through, 1e-6);
  EXPECT_NEAR(glide.playingFrames(SampleFrames(0), SampleFrames(400000)),
              100000 / 0.8 + through + 100000 / 1.2, 1e-6);
  for (int64_t to : {50000, 100000, 150000, 299999, 350000}) {
    const double frames = glide.playingFrames(SampleFrames(20000), SampleFrames(to));
    EXPECT_NEAR(static_cast<double>(glide.positionAfter(SampleFrames(20000), frames).count()), to, 1.0) << to;
  }
}

TEST(BarPhaseTest, ThePhaseCountsBeatsFromTheDownbeatAndTheGridGoesOnBeyondTheBeats) {
  // Beats every half second from 1 s, bars from the third beat (2 s).
  const TrackBeats beats = KnownAnalyses::grid(120, 1.0, 60 * kFramesPerSecond, 2);
  const auto at = [&](double seconds) {
    return barPhaseAt(beats, SampleFrames(std::llround(seconds * kCdSampleRate)))->beatsIntoBar;
  };
  EXPECT_NEAR(at(2.0), 0.0, 1e-3);
  EXPECT_NEAR(at(2.25), 0.5, 1e-3);
  EXPECT_NEAR(at(3.75), 3.5, 1e-3);
  EXPECT_NEAR(at(1.0), 2.0, 1e-3) << "the first beat is the third of the bar before";
  EXPECT_NEAR(at(0.25), 0.5, 1e-3) << "before the first beat the grid goes on backwards";
  EXPECT_FALSE(barPhaseAt(TrackBeats{}, SampleFrames(0)));
}

struct SyncCase {
  const char* what;
  double outBpm, inBpm;
  double outFirstBeat, inFirstBeat;  // seconds
  int32_t mixFrame, inStartFrame;
  int outDownbeat = 1, inDownbeat = 3;
  bool onTheBeat = false;  // both marks on beats at the same place in their bars: nothing moves
};

class SyncedTransitionTest : public ::testing::TestWithParam<SyncCase> {};

TEST_P(SyncedTransitionTest, TheIncomingEntryTakesTheOutgoingTempoAndItsDownbeatsThenGlidesBack) {
  const SyncCase& c = GetParam();
  const TrackBeats out = KnownAnalyses::grid(c.outBpm, c.outFirstBeat, kTrackFrames, c.outDownbeat);
  const TrackBeats in = KnownAnalyses::grid(c.inBpm, c.inFirstBeat, kTrackFrames, c.inDownbeat);
  const int32_t outEnd = c.mixFrame + 20 * kFramesPerSecond;  // 20 s of overlap
  const std::vector<EntryPlan> plan =
      planEntries({{spanOf(0, outEnd, c.mixFrame), &out, false},
                   {spanOf(c.inStartFrame, kTrackFrames, kTrackFrames), &in, true}},
                  SyncChoices{});
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_FALSE(plan[0].synced);
  EXPECT_TRUE(plan[0].tempo.atDiscSpeed());
  const EntryPlan& synced = plan[1];
  ASSERT_TRUE(synced.synced);
  EXPECT_DOUBLE_EQ(synced.tempo.startRatio, c.outBpm / c.inBpm);

  // Downbeat on downbeat: the incoming entry starts as far into its bar as the outgoing one is
  // into its own at the mix point, and moved by less than half a bar.
  const double outPhase = barPhaseAt(out, samplesOf(CdFrames(c.mixFrame)))->beatsIntoBar;
  const double inPhase = barPhaseAt(in, synced.start)->beatsIntoBar;
  EXPECT_NEAR(std::remainder(outPhase - inPhase, kBeatsPerBar), 0.0, 2.0 / beatSamples(c.inBpm));
  EXPECT_EQ(synced.start, samplesOf(CdFrames(c.inStartFrame)) + synced.startShift);
  EXPECT_LT(std::abs(static_cast<double>(synced.startShift.count())), 2 * beatSamples(c.inBpm));
  if (c.onTheBeat) {
    EXPECT_LE(std::abs(synced.startShift.count()), 1);
  }

  // Every kick of the outgoing entry in the overlap meets one of the incoming's within a sample:
  // output time of beat k of each, from the mix point.
  const double outBeat = beatSamples(c.outBpm);
  const double outMix = static_cast<double>(samplesOf(CdFrames(c.mixFrame)).count());
  const double firstOut = c.outFirstBeat * kCdSampleRate;
  for (double b = firstOut + std::ceil((outMix - firstOut) / outBeat) * outBeat;
       b < static_cast<double>(samplesOf(CdFrames(outEnd)).count()); b += outBeat) {
    const double heard = b - outMix;  // at disc speed
    const SampleFrames inAt = synced.tempo.positionAfter(synced.start, heard);
    const double inPhaseThere = barPhaseAt(in, inAt)->beatsIntoBar;
    const double outPhaseThere = barPhaseAt(out, SampleFrames(std::llround(b)))->beatsIntoBar;
    EXPECT_NEAR(std::remainder(outPhaseThere - inPhaseThere, kBeatsPerBar), 0.0, 2.0 / beatSamples(c.inBpm))
        << "beat at " << b / kCdSampleRate << " s";
  }

  // After the overlap: back to its own tempo over eight bars of its own.
  ASSERT_TRUE(synced.tempo.glideFrom);
  const double overlap = 20.0 * kCdSampleRate;
  EXPECT_NEAR(static_cast<double>((*synced.tempo.glideFrom - synced.start).count()),
              overlap * synced.tempo.startRatio, 1.0);
  EXPECT_NEAR(static_cast<double>(synced.tempo.glideLength.count()), 8 * 4 * beatSamples(c.inBpm), 1.0);
  EXPECT_DOUBLE_EQ(synced.tempo.endRatio, 1.0);
  EXPECT_NEAR(synced.framesToStop,
              synced.tempo.playingFrames(synced.start, samplesOf(CdFrames(kTrackFrames))), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Tempos, SyncedTransitionTest,
    ::testing::Values(SyncCase{"120 into 126, marks off the beat", 120, 126, 0.13, 0.41, 150 * 75 + 17,
                               5 * 75 + 3},
                      SyncCase{"126 into 120, marks on the same beat of their bars", 126, 120, 0.0, 0.0,
                               40 * 75, 0, 1, 1, true},
                      SyncCase{"90 into 140", 90, 140, 0.2, 0.05, 120 * 75, 30 * 75 + 40},
                      SyncCase{"130 into 90", 130, 90, 0.05, 0.3, 100 * 75 + 11, 10 * 75}),
    [](const ::testing::TestParamInfo<SyncCase>& info) { return "case" + std::to_string(info.index); });

TEST(SetPlanTest, WithoutSyncMarksEveryEntryPlaysAtTheDiscsSpeedFromItsStartMark) {
  const TrackBeats a = KnownAnalyses::grid(120, 0.1, kTrackFrames);
  const TrackBeats b = KnownAnalyses::grid(126, 0.3, kTrackFrames);
  const std::vector<EntryPlan> plan =
      planEntries({{spanOf(75, 3000, 2250), &a, false}, {spanOf(37, 9000, 9000), &b, false}}, SyncChoices{});
  for (const EntryPlan& p : plan) {
    EXPECT_FALSE(p.synced);
    EXPECT_TRUE(p.tempo.atDiscSpeed());
    EXPECT_EQ(p.startShift, SampleFrames(0));
    EXPECT_EQ(p.start, samplesOf(p.span.start));
  }
  EXPECT_DOUBLE_EQ(plan[0].framesToHandover, (2250 - 75) * 588.0);
  EXPECT_DOUBLE_EQ(plan[1].framesToStop, (9000 - 37) * 588.0);
}

TEST(SetPlanTest, AMarkThatCannotBeMatchedPlaysAsAnUnmarkedEntry) {
  const TrackBeats a = KnownAnalyses::grid(60, 0.1, kTrackFrames);
  const TrackBeats fast = KnownAnalyses::grid(140, 0.3, kTrackFrames);
  const TrackBeats none;
  struct Case {
    const char* what;
    const TrackBeats* out;
    const TrackBeats* in;
  } cases[] = {{"tempos too far apart", &a, &fast},
               {"no beat in the incoming track", &a, &none},
               {"the outgoing track's beats not known yet", nullptr, &fast}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<EntryPlan> plan = planEntries(
        {{spanOf(0, 3000, 2250), c.out, false}, {spanOf(0, 9000, 9000), c.in, true}}, SyncChoices{});
    EXPECT_FALSE(plan[1].synced);
    EXPECT_TRUE(plan[1].tempo.atDiscSpeed());
  }
  // The first entry has nothing before it to follow.
  EXPECT_FALSE(planEntries({{spanOf(0, 3000, 2250), &a, true}}, SyncChoices{})[0].synced);
}

TEST(SetPlanTest, HoldTempoCarriesTheFirstTempoThroughTheSetAndAnEmptyEntryIsPassedOver) {
  const TrackBeats a = KnownAnalyses::grid(120, 0.0, kTrackFrames);
  const TrackBeats b = KnownAnalyses::grid(126, 0.0, kTrackFrames);
  const TrackBeats c = KnownAnalyses::grid(132, 0.0, kTrackFrames);
  EntrySpan empty = spanOf(100, 100, 500);
  empty.playsNothing = true;
  const std::vector<EntryPlan> plan = planEntries({{spanOf(0, 4500, 3000), &a, false},
                                                   {spanOf(0, 6000, 4500), &b, true},
                                                   {empty, &c, true},
                                                   {spanOf(0, 9000, 9000), &c, true}},
                                                  SyncChoices{8, true});
  EXPECT_DOUBLE_EQ(plan[1].tempo.startRatio, 120.0 / 126);
  EXPECT_DOUBLE_EQ(plan[1].tempo.endRatio, 120.0 / 126);
  EXPECT_FALSE(plan[1].tempo.glideFrom);
  EXPECT_FALSE(plan[2].synced);
  EXPECT_NEAR(plan[3].tempo.startRatio, 120.0 / 132, 1e-12) << "the tempo of the entry before, as heard";
}

TEST(SetPlanTest, AStartMovedBeforeTheTracksFirstSampleGoesABarLater) {
  // The incoming start mark at 0, a quarter second before a bar begins: it would move back there.
  const TrackBeats out = KnownAnalyses::grid(120, 0.0, kTrackFrames);
  const TrackBeats in = KnownAnalyses::grid(120, 0.25 + 1.5, kTrackFrames);  // its first downbeat at 1.75 s
  const std::vector<EntryPlan> plan =
      planEntries({{spanOf(0, 4500, 3000), &out, false}, {spanOf(0, 9000, 9000), &in, true}}, SyncChoices{});
  ASSERT_TRUE(plan[1].synced);
  EXPECT_GE(plan[1].start, SampleFrames(0));
  EXPECT_NEAR(static_cast<double>(plan[1].start.count()), 1.75 * kCdSampleRate, 1.0)
      << "on its first downbeat";
}

}  // namespace
}  // namespace korbix::test
