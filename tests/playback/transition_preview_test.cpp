// The marker boxes' Enter with headphones: the selected entry and the next one heard on the cue bus
// alone, the next one starting on the mix point's sample, each at its envelope's level, while what
// a deck plays by hand on the master goes on sample for sample. The stop button's end of it is the
// window's wiring, tested with the window.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/player_fixture.h"
#include "support/transition_preview_rig.h"

namespace korbix::test {
namespace {

using TransitionPreviewTest = TransitionPreviewOn<PlayerFixture>;

struct LevelCase {
  const char* name;
  // The envelopes' ten levels (0 to 25), point by point.
  int (*first)(int point);
  int (*next)(int point);
  bool flat;
};

const LevelCase kLevelCases[] = {
    {"BothFull", [](int) { return 25; }, [](int) { return 25; }, true},
    {"NextLower", [](int) { return 25; }, [](int) { return 10; }, true},
    {"FirstLower", [](int) { return 12; }, [](int) { return 20; }, true},
    {"CrossFade", [](int i) { return 25 - 2 * i; }, [](int i) { return 5 + 2 * i; }, false},
};

TEST_F(TransitionPreviewTest, EnterPlaysTheTransitionOnTheHeadphonesAloneAtTheEnvelopesLevels) {
  for (const LevelCase& c : kLevelCases) {
    SCOPED_TRACE(c.name);
    mix().clearSet();
    cue.clear();
    const tSongShape* e0 = entry(kDiscA, 0, kMix0, kEnd0, c.first);
    const tSongShape* e1 = entry(kDiscB, kStart1, kEnd1, kEnd1, c.next);
    pressEnterOnMixBox(0);
    EXPECT_TRUE(loops().stopRequested()) << "a typed key still asks a running set to stop";
    EXPECT_TRUE(recorder.played.empty()) << "the set did not start on the drives";
    EXPECT_EQ(ui.StatusBar->panelText(1), kPreListening);
    EXPECT_TRUE(transition->playing());

    // 5 s before the mix point, 10 s after it, and a little more.
    const int callbacks = (16 * kSampleRate) / kCallbackFrames;
    render(callbacks);
    const int64_t s0 = firstHeard();
    ASSERT_GE(s0, 0);
    ASSERT_LT(s0, kCallbackFrames) << "heard from the first callback after Enter";
    const int32_t from = kMix0 - 5 * kFramesPerSecond;
    // What each entry sends at a frame counted from where it started, at its envelope's level there.
    // The selected entry stops where the set player's drive stands at its end: at its end mark, its
    // frame before that the last it plays (here within the tail).
    const int64_t firstStop = int64_t{kEnd0 - from} * kSamplesPerSector;
    const auto firstAt = [&](int64_t f) {
      if (f >= firstStop) return 0.0f;
      return gainAt(*e0, from + static_cast<int32_t>(f / kSamplesPerSector)) * kFirstSample / 32768.0f;
    };
    const auto nextAt = [&](int64_t k) {
      return gainAt(*e1, kStart1 + static_cast<int32_t>(k / kSamplesPerSector)) *
             static_cast<float>(kNextBase + k % 20000) / 32768.0f;
    };
    const int64_t lead = int64_t{kMix0 - from} * kSamplesPerSector;
    const int64_t tail = int64_t{TransitionPreview::kTailFrames} * kSamplesPerSector;
    // A level written at a sector's first sample glides for a moment: compared once it holds.
    const auto settled = [](int64_t f) { return f % kSamplesPerSector >= 2 * GainRamp::kRampFrames; };
    for (int64_t f = 0; f < lead; ++f) {
      if (!c.flat && !settled(f)) continue;
      ASSERT_NEAR(cue[2 * (s0 + f)], firstAt(f), 1e-6) << "frame " << f << ": the selected entry alone";
      ASSERT_EQ(cue[2 * (s0 + f)], cue[2 * (s0 + f) + 1]);
    }
    for (int64_t k = 0; k < tail; ++k) {
      if (!c.flat && !settled(k)) continue;
      ASSERT_NEAR(cue[2 * (s0 + lead + k)], firstAt(lead + k) + nextAt(k), 1e-5)
          << "frame " << k << " after the mix point";
    }
    // The next entry's first sample is the mix point's sample, not one before.
    EXPECT_NEAR(cue[2 * (s0 + lead - 1)] - firstAt(lead - 1), 0.0f, 1e-6);
    if (c.flat) {
      EXPECT_NEAR(cue[2 * (s0 + lead)] - firstAt(lead), nextAt(0), 1e-6);
    }
    for (size_t i = 2 * static_cast<size_t>(s0 + lead + tail); i < cue.size(); ++i)
      ASSERT_EQ(cue[i], 0.0f) << "silent once the next entry has played its 10 s";
    EXPECT_FALSE(transition->playing());
  }
}

TEST_F(TransitionPreviewTest, TheLastEntryPlaysAloneUpToTenSecondsPastItsMixPoint) {
  entry(kDiscB, kStart1, kEnd1, kEnd1, 25);
  entry(kDiscA, 0, kMix0, kEnd0 + 20 * kFramesPerSecond, 25);
  pressEnterOnMixBox(1);
  render((17 * kSampleRate) / kCallbackFrames);
  const int64_t s0 = firstHeard();
  ASSERT_GE(s0, 0);
  const int64_t heard = static_cast<int64_t>(5 + 10) * kSampleRate;
  EXPECT_NE(cue[2 * (s0 + heard - 1)], 0.0f);
  EXPECT_EQ(cue[2 * (s0 + heard)], 0.0f);
  EXPECT_FALSE(transition->playing());
}

TEST_F(TransitionPreviewTest, AnEntryThatEndsBeforeItsMixPointHandsOverWhereTheSetPlayerWould) {
  // Its end mark a second before its mix point: the set player's drive stands at the end mark once
  // it has played the frame before it, and the next entry starts there.
  entry(kDiscA, 0, kEnd0 + kFramesPerSecond, kEnd0, 25);
  entry(kDiscB, kStart1, kEnd1, kEnd1, 25);
  pressEnterOnMixBox(0);
  ASSERT_TRUE(transition->playing());
  render((8 * kSampleRate) / kCallbackFrames);
  const int64_t s0 = firstHeard();
  ASSERT_GE(s0, 0);
  const int32_t from = kEnd0 + kFramesPerSecond - 5 * kFramesPerSecond;
  const int64_t handover = int64_t{kEnd0 - from} * kSamplesPerSector;
  const float first = gainOf(*mix().entry(0)) * kFirstSample / 32768.0f;
  EXPECT_NEAR(cue[2 * (s0 + handover - 1)], first, 1e-6) << "the selected entry's last sample";
  EXPECT_NEAR(cue[2 * (s0 + handover)], gainOf(*mix().entry(1)) * kNextBase / 32768.0f, 1e-6)
      << "the next entry alone from the handover's sample on";
}

TEST_F(TransitionPreviewTest, TheStripShowsWhereTheSelectedEntryIsHeardUntilThePreListenEnds) {
  const struct {
    const char* name;
    std::function<void()> end;
  } ends[] = {
      {"PlayedItsPart",
       [this] {
         render((14 * kSampleRate) / kCallbackFrames);  // past the mix point's 10 s
         followClock.advance(TransitionPreview::kFollowMs);
       }},
      {"StopAsTheWindowCloses", [this] { transition->stop(); }},
  };
  for (const auto& c : ends) {
    SCOPED_TRACE(c.name);
    expectStripFollowsUntil(c.end);
  }
}

TEST_F(TransitionPreviewTest, ADiscThatCannotBeHadSaysWhyAndPlaysNothingAnywhere) {
  entry(kDiscA, 0, kMix0, kEnd0, 25);
  entry("0003-CCCC", kStart1, kEnd1, kEnd1, 25);
  pressEnterOnMixBox(0);
  EXPECT_TRUE(loops().stopRequested());
  EXPECT_EQ(ui.StatusBar->panelText(1), QStringLiteral("no such disc here"));
  advance(3000);
  EXPECT_EQ(ui.StatusBar->panelText(1), QStringLiteral("no such disc here")) << "long enough to be read";
  EXPECT_TRUE(recorder.played.empty()) << "no fallback onto the drives and the master";
  EXPECT_FALSE(transition->playing());
  render(200);
  EXPECT_EQ(firstHeard(), -1);
}

}  // namespace
}  // namespace korbix::test
