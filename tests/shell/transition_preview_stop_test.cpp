// The window's stop button ends a pre-listen on the headphones as it ends a set: what plays stops,
// the strip shows it no more, and the next Enter starts afresh.

#include <gtest/gtest.h>

#include <functional>

#include "support/transition_preview_rig.h"
#include "window_player_fixture.h"

namespace korbix::test {
namespace {

using WindowTransitionPreviewTest = TransitionPreviewOn<WindowPlayerFixture>;

TEST_F(WindowTransitionPreviewTest, TheStopButtonAndANewEnterEndWhatPlaysOnTheHeadphones) {
  entry(kDiscA, 0, kMix0, kEnd0, 25);
  entry(kDiscB, kStart1, kEnd1, kEnd1, 25);
  pressEnterOnMixBox(0);
  render(100);
  ASSERT_GE(firstHeard(), 0);

  ui.sb5->click();
  EXPECT_FALSE(transition->playing());
  cue.clear();
  render(1000);  // past the mix point: the armed start is gone too
  EXPECT_EQ(firstHeard(), -1);

  // Enter again starts from five seconds before the mix point, not from where the stop left it.
  pressEnterOnMixBox(0);
  cue.clear();
  render(10);
  const int64_t s0 = firstHeard();
  ASSERT_GE(s0, 0);
  EXPECT_NEAR(cue[2 * s0], gainOf(*mix().entry(0)) * kFirstSample / 32768.0f, 1e-6);
  EXPECT_TRUE(transition->playing());
  EXPECT_TRUE(recorder.played.empty());
}

TEST_F(WindowTransitionPreviewTest, TheStopButtonTakesThePreListenOffTheStrip) {
  expectStripFollowsUntil([this] { ui.sb5->click(); });
}

}  // namespace
}  // namespace korbix::test
