// The strip under the timeline while the set plays: it shows the playing entry (the player selects
// it) and where in its track the set is.

#include <gtest/gtest.h>

#include <optional>

#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/wave_strip.h"
#include "support/player_fixture.h"

namespace korbix::test {
namespace {

using StripPositionTest = PlayerFixture;

TEST_F(StripPositionTest, FollowsThePlayingEntryAndItsPositionUntilTheSetEnds) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  const tSongShape* e0 = addEntry(discA, 1, 0, 4 * kMinute, 80 * kSecond, flat(discA, 1));
  const tSongShape* e1 = addEntry(discB, 1, 0, 120 * kSecond, 100 * kSecond, flat(discB, 1));
  WaveStrip& strip = *mix().strip();
  struct Sample {
    int64_t ms;
    const tSongShape* shown = nullptr;
    std::optional<int32_t> frame;
    int32_t deckPosition[2] = {0, 0};
  };
  std::vector<Sample> samples;
  for (const int64_t ms : {10000, 50000, 100000}) {
    clock.at(ms, [&, ms] {
      Sample s;
      s.ms = ms;
      s.shown = strip.entry().get();
      s.frame = strip.playingFrame();
      for (int d = 0; d < 2; ++d) s.deckPosition[d] = inTrack(decks()[size_t(d)].lastPosition);
      samples.push_back(s);
    });
  }
  clock.at(110000, [this] { ui.sb5->click(); });
  doubleClickLine(0);
  ASSERT_EQ(samples.size(), 3u);
  const struct {
    const tSongShape* entry;
    int deck;
  } expected[] = {{e0, 0}, {e0, 0}, {e1, 1}};
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(samples[i].ms);
    EXPECT_EQ(samples[i].shown, expected[i].entry);
    ASSERT_TRUE(samples[i].frame);
    // The position of the last pass of the player's loop, which is the deck's last look.
    EXPECT_NEAR(*samples[i].frame, samples[i].deckPosition[expected[i].deck], kSecond);
    EXPECT_GT(*samples[i].frame, 0);
  }
  EXPECT_GT(*samples[1].frame, *samples[0].frame + 30 * kSecond);
  // Once the set has stopped, no position is shown.
  EXPECT_FALSE(strip.playingFrame());
}

}  // namespace
}  // namespace korbix::test
