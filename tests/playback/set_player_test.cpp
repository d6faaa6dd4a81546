// The set player: a set played end to end on two drives that follow the simulated clock, with its
// texts, volumes and drive commands in their order.

#include "playback/set_player.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "device/time_values.h"
#include "runtime/ticker.h"
#include "set/set_editor.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "support/player_fixture.h"

namespace korbix::test {
namespace {

using SetPlayerTest = PlayerFixture;

// ---- a set played through

class ThreeEntrySetTest : public SetPlayerTest {
 protected:
  void SetUp() override {
    cd1->insertDisc(discA);
    cd2->insertDisc(discB);
    start();
    // Entry 0 fades from 180 s on, through its mix point at 200 s, to its end at 240 s.
    e0 = addEntry(discA, 1, 0, 18000, 15000,
                  {{0, 25},
                   {30, 25},
                   {60, 25},
                   {90, 25},
                   {120, 25},
                   {150, 25},
                   {180, 25},
                   {195, 20},
                   {210, 8},
                   {240, 0}});
    // Entry 1 starts at 10 s at a low level, rises to full by 20 s and fades out after its mix point.
    e1 = addEntry(discB, 2, 750, 16500, 12000,
                  {{0, 5},
                   {10, 10},
                   {20, 25},
                   {40, 25},
                   {80, 25},
                   {120, 25},
                   {150, 25},
                   {170, 15},
                   {200, 5},
                   {240, 0}});
    // Entry 2 begins at track start (position 0: no preset) and rises over 15 s.
    e2 = addEntry(discA, 3, 0, 13500, 12000,
                  {{0, 10},
                   {15, 25},
                   {30, 25},
                   {60, 25},
                   {90, 25},
                   {120, 25},
                   {140, 25},
                   {160, 25},
                   {170, 25},
                   {180, 25}});
    entries = {e0, e1, e2};
  }
  tSongShape* e0 = nullptr;
  tSongShape* e1 = nullptr;
  tSongShape* e2 = nullptr;
  std::vector<tSongShape*> entries;
};

TEST_F(ThreeEntrySetTest, PlaysThroughAlternatingTheDrivesWithSeeksStartsAndTexts) {
  recordPanel1();
  recordPasses();
  doubleClickLine(0);

  // Entry 0 on CD1, entry 1 on CD2 (sought first), entry 2 on CD1 again (sought first).
  EXPECT_EQ(cd1->commands(), (std::vector<std::string>{"open", play(0x00000001, 0x00000401), seek(at(3, 0)),
                                                       play(at(3, 0), at(3, 13500))}));
  EXPECT_EQ(cd2->commands(),
            (std::vector<std::string>{"open", seek(0x000A0002), play(at(2, 750), at(2, 16500))}));

  // CD2 was sought five seconds (in the main loop's half-second steps) before entry 0's mix point,
  // and started on it to the frame.
  const PassRecord* seek2 = passAfterCommand(1, 1);
  const PassRecord* play2 = passAfterCommand(1, 2);
  ASSERT_TRUE(seek2 && play2);
  EXPECT_GE(seek2->driveFrame[0], 15000 - 375);
  EXPECT_LE(seek2->driveFrame[0], 15000 - 337);
  EXPECT_EQ(play2->driveFrame[0], 15000);
  // The same for CD1 against entry 1 on CD2's track 2 (which begins at disc frame 27000).
  const PassRecord* seek1 = passAfterCommand(0, 2);
  const PassRecord* play1 = passAfterCommand(0, 3);
  ASSERT_TRUE(seek1 && play1);
  EXPECT_GE(seek1->driveFrame[1] - 27000, 12000 - 375);
  EXPECT_LE(seek1->driveFrame[1] - 27000, 12000 - 337);
  EXPECT_EQ(play1->driveFrame[1] - 27000, 12000);

  EXPECT_TRUE(
      inOrder(panel1Sequence(), {kSeeking, kTransiting, QStringLiteral("playStart accuracy=0"), kSeeking,
                                 kTransiting, QStringLiteral("playStart accuracy=0"), kSeeking}));
  EXPECT_EQ(panel(1), kDone);
  // The last entry plays on to its end point by itself.
  EXPECT_TRUE(cd1->playing());
  expectIdleAfterTheEnd();

  // The marker shows the deck of the entry that plays, and the set list its line.
  for (const PassRecord& r : passes) {
    if (r.marker.isEmpty()) continue;
    EXPECT_EQ(r.marker, r.row % 2 == 0 ? kMarkerUp : kMarkerDown) << "at " << r.ms;
  }
  EXPECT_EQ(ui.lbSet->currentRow(), 2);
}

TEST_F(ThreeEntrySetTest, VolumeWritesFollowTheEnvelopesPhaseByPhase) {
  recordPasses();
  const size_t writesBefore = mixer.writes().size();
  doubleClickLine(0);
  ASSERT_FALSE(passes.empty());
  // Nothing is written before the first poll.
  EXPECT_EQ(passes.front().writes, writesBefore);
  // Nor at the last entry's seek step and the end.
  EXPECT_EQ(mixer.writes().size(), passes.back().writes);

  // Per entry: writes from its own envelope, from the previous one's (fade-out), and in the
  // seek/transition stretch on each channel.
  struct Counts {
    int own = 0;
    int fadeOut = 0;
    int transitionOwn = 0;
    int preset = 0;
  };
  std::vector<Counts> counts(3);
  std::vector<int> presetAt(3, -1);
  bool timerWasOn = true;
  for (size_t k = 1; k < passes.size(); ++k) {
    const PassRecord& r = passes[k];
    const int index = r.row;
    ASSERT_GE(index, 0);
    const int d = index & 1;
    const bool firstOffInterval = timerWasOn && !r.timerOn;
    timerWasOn = r.timerOn;
    for (size_t w = passes[k - 1].writes; w < r.writes; ++w) {
      const FakeAuxMixer::Write& write = mixer.writes()[w];
      ASSERT_LT(write.device, 2u) << "the Master channel is never written";
      const int channel = static_cast<int>(write.device);
      const int level = levelOf(write.word);
      if (channel == d) {
        const int32_t position = inTrack(r.lastPosition[d]);
        EXPECT_EQ(level, envelopeChannelLevel(*entries[static_cast<size_t>(index)], position).value_or(-1))
            << "entry " << index << " at " << position << ", " << r.ms << " ms";
        (r.timerOn ? counts[static_cast<size_t>(index)].own
                   : counts[static_cast<size_t>(index)].transitionOwn)++;
      } else if (r.timerOn) {
        ASSERT_GT(index, 0) << "no previous entry to fade out at " << r.ms;
        const tSongShape& previous = *entries[static_cast<size_t>(index - 1)];
        EXPECT_EQ(decks()[channel].diskId, previous.diskId.str());
        const int32_t position = inTrack(r.lastPosition[channel]);
        EXPECT_EQ(level, envelopeChannelLevel(previous, position).value_or(-1)) << "fade-out at " << r.ms;
        counts[static_cast<size_t>(index)].fadeOut++;
      } else {
        // The preset of the next entry's channel, once, right at the seek.
        EXPECT_TRUE(firstOffInterval) << "a write on the other channel during the transition at " << r.ms;
        const tSongShape& next = *entries[static_cast<size_t>(index + 1)];
        EXPECT_EQ(level, envelopeStartLevel(next, next.startFrame).value_or(-1));
        counts[static_cast<size_t>(index)].preset++;
      }
    }
  }
  EXPECT_GT(counts[0].own, 0);
  EXPECT_EQ(counts[0].fadeOut, 0);  // nothing played before entry 0
  EXPECT_GT(counts[0].transitionOwn, 0);
  EXPECT_EQ(counts[0].preset, 1);  // entry 1 begins at 10 s, at level 97
  EXPECT_GT(counts[1].own, 0);
  EXPECT_GT(counts[1].fadeOut, 0);  // entry 0's tail on CD1
  EXPECT_GT(counts[1].transitionOwn, 0);
  EXPECT_EQ(counts[1].preset, 1);  // entry 2 begins at position 0: its level is set all the same
  EXPECT_GT(counts[2].own, 0);
  EXPECT_GT(counts[2].fadeOut, 0);  // entry 1's tail on CD2
}

TEST_F(ThreeEntrySetTest, BetweenItsTicksThePlayersLoopRestsWhileNoFaderMoves) {
  struct Pass {
    bool atRest = false;
    bool timerOn = false;
    std::array<uint32_t, 2> words{};
  };
  std::vector<Pass> seen;
  int64_t rests = 0;
  pump.setOnPass([&] {
    Pass p;
    p.atRest = pump.passesAtRest() != rests;
    rests = pump.passesAtRest();
    p.timerOn = timer1.enabled();
    for (uint32_t c = 0; c < 2; ++c) mixer.getVolume(c, p.words[c]);
    seen.push_back(p);
  });
  doubleClickLine(0);
  ASSERT_GT(seen.size(), 1000u);
  size_t whileTicking = 0;
  size_t restingWhileTicking = 0;
  bool keptPaceAfterAMove = false;
  for (size_t k = 1; k < seen.size(); ++k) {
    // A pass right after one that moved a fader keeps the display's pace; what rests saw none move.
    const bool moved = seen[k].words != seen[k - 1].words;
    if (seen[k].atRest) {
      EXPECT_FALSE(moved) << "pass " << k;
    }
    if (moved && seen[k].timerOn && !seen[k].atRest) keptPaceAfterAMove = true;
    if (!seen[k].timerOn) continue;
    ++whileTicking;
    if (seen[k].atRest) ++restingWhileTicking;
  }
  // The fades move the faders now and then; most of the time between the ticks nothing moves.
  EXPECT_TRUE(keptPaceAfterAMove);
  EXPECT_GT(restingWhileTicking, whileTicking * 9 / 10);
}

TEST_F(ThreeEntrySetTest, StatusTextsArePacedByTimer1sTag) {
  recordPanel1();
  timer1.setTag(0);
  const int64_t startMs = clock.nowMs();
  doubleClickLine(0);
  const int64_t endMs = clock.nowMs();

  // The counter is not reset at the start: from 0 the played time shows at the first pass after the
  // 21st tick (10.5 s at 500 ms), then every 11 ticks (5.5 s).
  const int first = findTextStarting(QStringLiteral("Played set time"));
  ASSERT_GE(first, 0);
  EXPECT_EQ(panel1Texts[static_cast<size_t>(first)].text, QStringLiteral("Played set time 00:00:10"));
  EXPECT_NEAR(panel1Texts[static_cast<size_t>(first)].ms - startMs, 10500, 2);
  const int second = findTextStarting(QStringLiteral("Played set time"), static_cast<size_t>(first) + 1);
  ASSERT_GE(second, 0);
  EXPECT_EQ(panel1Texts[static_cast<size_t>(second)].text, QStringLiteral("Played set time 00:00:16"));
  EXPECT_NEAR(panel1Texts[static_cast<size_t>(second)].ms - panel1Texts[static_cast<size_t>(first)].ms, 5500,
              2);

  // The accuracy text stays 81 ticks (40.5 s) before the played time replaces it.
  const int accuracy = findText(QStringLiteral("playStart accuracy=0"));
  ASSERT_GE(accuracy, 0);
  const TimedText& after = panel1Texts.at(static_cast<size_t>(accuracy) + 1);
  EXPECT_TRUE(after.text.startsWith(QStringLiteral("Played set time")));
  EXPECT_NEAR(after.ms - panel1Texts[static_cast<size_t>(accuracy)].ms, 40500, 2);

  // After the end, at the restored 1000 ms, the end text is blanked on the second tick.
  EXPECT_EQ(panel(1), kDone);
  advance(1000);
  EXPECT_EQ(panel(1), kDone);
  advance(1000);
  EXPECT_TRUE(panel(1).isEmpty());
  EXPECT_TRUE(panel(0).isEmpty());
  EXPECT_GT(endMs, startMs);
}

TEST_F(ThreeEntrySetTest, RemainingTimeToTheMixPointShowsInPanel0) {
  struct Seen {
    QString text;
    int32_t recorded = 0;  // the deck record's position in its track
  };
  std::map<int64_t, Seen> seen;
  const auto look = [&](int64_t ms, int deck) {
    clock.at(ms, [&, ms, deck] { seen[ms] = {panel(0), inTrack(decks()[deck].lastPosition)}; });
  };
  look(100000, 0);
  look(230000, 1);
  clock.at(230001, [&] { ui.sb5->click(); });
  doubleClickLine(0);
  // At 100 s: the time from CD1's last refresh (at most half a second old) to entry 0's mix point.
  EXPECT_NEAR(seen[100000].recorded, 100 * kSecond, 38);
  EXPECT_EQ(seen[100000].text, msfToText(framesToMSF(15000 - seen[100000].recorded)));
  // At 230 s entry 1 plays on CD2 from 10 s of its track since 200 s: about 120 s to its mix point.
  EXPECT_NEAR(seen[230000].recorded, 40 * kSecond, 38);
  EXPECT_EQ(seen[230000].text, msfToText(framesToMSF(12000 - seen[230000].recorded)));
  EXPECT_EQ(panel(1), kStopped);
}

}  // namespace
}  // namespace korbix::test
