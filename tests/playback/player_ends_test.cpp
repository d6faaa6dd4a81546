// The set player's disc prompts and every way a run ends: done, stopped (stop button, marker box,
// a stop during a prompt) and late; and its three callers. Closing the window while a set plays is
// tested with the window's start and exit.

#include <gtest/gtest.h>

#include <limits>

#include "playback/set_player.h"
#include "runtime/ticker.h"
#include "set/set_editor.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "support/player_fixture.h"

namespace korbix::test {
namespace {

/// Two entries: entry 0 on disc A track 1 mixing at 80 s into entry 1 on disc B track 1.
class TwoEntrySetTest : public PlayerFixture {
 protected:
  static constexpr int32_t kMix0 = 80 * kSecond;
  static constexpr int32_t kEnd1 = 120 * kSecond;

  void build(const std::vector<Dot>& envelope0 = {}) {
    e0 = addEntry(discA, 1, 0, 4 * kMinute, kMix0, envelope0.empty() ? flat(discA, 1) : envelope0);
    e1 = addEntry(discB, 1, 0, kEnd1, 100 * kSecond, flat(discB, 1));
  }
  /// Clicks the stop button from inside the loop at `ms` of simulated time.
  void stopAt(int64_t ms) {
    clock.at(ms, [this] { ui.sb5->click(); });
  }
  /// Clicks it as soon as `until` holds at a pass.
  void stopWhen(std::function<bool(const PassRecord&)> until) {
    onPass = [this, until = std::move(until), done = false](const PassRecord& r) mutable {
      if (!done && until(r)) {
        done = true;
        ui.sb5->click();
      }
    };
  }
  tSongShape* e0 = nullptr;
  tSongShape* e1 = nullptr;
};

// ---- disc prompts inside the player

TEST_F(TwoEntrySetTest, EarlyFetchAsksForTheNextDiscAfterAMinuteWhileThatDeckIdles) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discC);  // the wrong disc for entry 1
  start();
  // Entry 0 fades slowly all along, so that every second writes CD1's channel anew.
  build({{0, 25}, {10, 24}, {20, 23}, {30, 22}, {40, 21}, {50, 20}, {60, 19}, {70, 18}, {80, 17}, {240, 1}});
  recordPanel1();
  recordPasses();
  int64_t doorOpenedAt = -1;
  size_t writesAtDoor = 0;
  size_t writesAtThanx = 0;
  onPass = [&](const PassRecord& r) {
    if (doorOpenedAt < 0 && cd2->doorOpens() > 0) {
      doorOpenedAt = r.ms;
      writesAtDoor = r.writes;
      clock.after(3000, [&] { cd2->insertDisc(discB); });
    }
    if (writesAtThanx == 0 && doorOpenedAt >= 0 && r.panel1 == kThanx) writesAtThanx = r.writes;
    if (r.panel1.startsWith(QStringLiteral("playStart"))) ui.sb5->click();
  };
  const int64_t startMs = clock.nowMs();
  doubleClickLine(0);

  // Only once CD1 is more than 60 s into its track (seen at a half-second refresh).
  EXPECT_GT(doorOpenedAt - startMs, 60000);
  EXPECT_LE(doorOpenedAt - startMs, 60600);
  EXPECT_TRUE(inOrder(panel1Sequence(), {QStringLiteral("Insert disk \"Disc B\""), kThanx, kSeeking,
                                         kTransiting, QStringLiteral("playStart accuracy=0")}));
  // The player's other work waits during the prompt: no volume writes, though the envelope moves.
  EXPECT_EQ(writesAtThanx, writesAtDoor);
  EXPECT_GT(passes.back().writes, writesAtThanx);
  // "Thanx." set the Tag to 0: the played time follows 21 ticks later.
  const int thanx = findText(kThanx);
  ASSERT_GE(thanx, 0);
  EXPECT_TRUE(
      panel1Texts.at(static_cast<size_t>(thanx) + 1).text.startsWith(QStringLiteral("Played set time")));
  EXPECT_NEAR(panel1Texts.at(static_cast<size_t>(thanx) + 1).ms - panel1Texts[static_cast<size_t>(thanx)].ms,
              10500, 2);
  // The door was opened on every pass until a refresh saw the drive empty; entry 1 then came in on
  // CD2 at the mix point.
  std::vector<std::string> commands = commandsFrom(1, 1);
  ASSERT_GE(commands.size(), 4u);
  EXPECT_EQ(commands.front(), "door open");
  EXPECT_LE(cd2->doorOpens(), 502);
  commands.erase(commands.begin(), commands.begin() + cd2->doorOpens());
  EXPECT_EQ(commands, (std::vector<std::string>{seek(at(1, 0)), play(at(1, 0), at(1, kEnd1)), "stop"}));
  EXPECT_EQ(panel(1), kStopped);
}

TEST_F(TwoEntrySetTest, NoEarlyFetchWhileTheOtherDeckPlaysTheDiscIsAskedForAtTheEntrysStart) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discC);
  start();
  build();
  cd2->play(at(2, 0), 0);  // the DJ plays something else on CD2 meanwhile
  recordPanel1();
  recordPasses();
  int64_t doorOpenedAt = -1;
  onPass = [&](const PassRecord& r) {
    if (doorOpenedAt < 0 && cd2->doorOpens() > 0) {
      doorOpenedAt = r.ms;
      EXPECT_FALSE(r.timerOn);  // the prompt refreshes the deck itself
      clock.after(2000, [&] { cd2->insertDisc(discB); });
    }
    if (r.commands[1] == 4) ui.sb5->click();
  };
  const int64_t startMs = clock.nowMs();
  doubleClickLine(0);

  // Asked for only when entry 1 was due, at the mix point.
  EXPECT_EQ(doorOpenedAt - startMs, kMix0 * 1000 / kSecond);
  EXPECT_TRUE(inOrder(panel1Sequence(), {kSeeking, kTransiting, QStringLiteral("Insert disk \"Disc B\"")}));
  // No seek of the wrong disc (armed there, it would have started that disc's track at the mix
  // point): the DJ's play went on until the disc was asked for, the play came once the right disc
  // was in.
  EXPECT_EQ(commandsFrom(1, 1), (std::vector<std::string>{"play 0x00000002 0x00000000", "door open",
                                                          play(at(1, 0), at(1, kEnd1)), "stop"}));
  EXPECT_EQ(panel(1), kStopped);
}

TEST_F(TwoEntrySetTest, AWrongDiscForTheFirstEntryIsPushedOutUntilTheRightOneIsIn) {
  cd1->insertDisc(discC);
  start();
  build();
  recordPanel1();
  clock.after(2000, [&] { cd1->insertDisc(discB); });  // wrong again
  clock.after(4000, [&] { cd1->insertDisc(discA); });
  stopAt(6000);
  doubleClickLine(0);
  const auto commands = commandsFrom(0, 1);
  ASSERT_GE(commands.size(), 3u);
  EXPECT_EQ(commands.front(), "door open");
  EXPECT_GE(cd1->doorOpens(), 2);
  // The play came after the last push, once disc A was in; the stop button stopped it.
  EXPECT_EQ(commands.at(commands.size() - 2), play(at(1, 0), at(1, 4 * kMinute)));
  EXPECT_EQ(commands.back(), "stop");
  EXPECT_TRUE(inOrder(panel1Sequence(), {QStringLiteral("Insert disk \"Disc A\""), kThanx}));
  EXPECT_EQ(panel(1), kStopped);
}

TEST_F(TwoEntrySetTest, AStopDuringThePromptEndsThePlayerWithBreaked) {
  start();  // no disc in either drive
  build();
  recordPanel1();
  stopAt(3000);
  doubleClickLine(0);
  EXPECT_EQ(commandsFrom(0, 1), (std::vector<std::string>{"door open"}));  // no play
  EXPECT_TRUE(inOrder(panel1Sequence(), {QStringLiteral("Insert disk \"Disc A\"")}));
  EXPECT_EQ(panel(1), kStopped);
  expectIdleAfterTheEnd();
}

// ---- the ends

TEST_F(TwoEntrySetTest, StopButtonInTheMainLoopStopsBothDrivesAndEndsWithBreaked) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  cd2->play(at(2, 0), 0);  // CD2 plays too: both are stopped
  stopAt(30000);
  doubleClickLine(0);
  EXPECT_EQ(commandsFrom(0, 1), (std::vector<std::string>{play(at(1, 0), at(1, 4 * kMinute)), "stop"}));
  EXPECT_EQ(commandsFrom(1, 2), (std::vector<std::string>{"stop"}));
  EXPECT_TRUE(loops().stopRequested());
  EXPECT_EQ(panel(1), kStopped);
  EXPECT_EQ(clock.nowMs(), 30000);
  expectIdleAfterTheEnd();
}

TEST_F(TwoEntrySetTest, StopButtonInTheTransitionLoopLeavesTheNextEntryUnstarted) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  recordPasses();
  stopWhen([](const PassRecord& r) { return r.panel1 == kTransiting; });
  doubleClickLine(0);
  EXPECT_EQ(commandsFrom(1, 1), (std::vector<std::string>{seek(at(1, 0))}));
  EXPECT_EQ(commandsFrom(0, 2), (std::vector<std::string>{"stop"}));
  EXPECT_EQ(panel(1), kStopped);
  expectIdleAfterTheEnd();
}

TEST_F(TwoEntrySetTest, EnterInAMarkerBoxStopsARunningSetAndStartsNothing) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  clock.at(30000, [&] { editor().me3KeyPress(ui.me2, 13); });
  doubleClickLine(0);
  EXPECT_EQ(panel(1), kStopped);
  // A key stops the set, not the drives: entry 0 plays on; nothing was started again.
  EXPECT_TRUE(cd1->playing());
  EXPECT_EQ(commandsFrom(0, 1).size(), 1u);
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
  expectIdleAfterTheEnd();
}

TEST_F(TwoEntrySetTest, EnterInAMarkerBoxPlaysFromFiveSecondsBeforeTheMixPoint) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  recordPasses();
  stopWhen([](const PassRecord& r) { return r.commands[1] == 3; });
  ui.lbSet->setCurrentRow(0);
  mix().selectEntry(0);
  editor().me3KeyPress(ui.me2, 13);
  EXPECT_EQ(commandsFrom(0, 1).front(), play(at(1, kMix0 - 375), at(1, 4 * kMinute)));
  // The transition follows at once: CD2 sought, then started at the mix point five seconds later.
  const PassRecord* started = passAfterCommand(1, 2);
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->driveFrame[0], kMix0);
  EXPECT_EQ(panel(1), kStopped);
}

TEST_F(TwoEntrySetTest, AStartPastTheMixPointIsTooLateAndTheTrackPlaysOn) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  const int64_t startMs = clock.nowMs();
  // A double-click 90 s into entry 0's box, right of its mix point at 80 s.
  e0->entryMouseDown(90, 30);
  e0->entryDblClick();
  EXPECT_EQ(cd1->commands().back(), play(at(1, 90 * kSecond), at(1, 4 * kMinute)));
  EXPECT_EQ(panel(1), kLate);
  EXPECT_LE(clock.nowMs() - startMs, 2);  // the first poll ended it
  EXPECT_TRUE(cd1->playing());
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
  expectIdleAfterTheEnd();
}

// Enter in a marker box previews from five seconds before the mix point; a mix point closer than
// that to the track's start plays the track from its very beginning, and one exactly five seconds
// in plays from the start mark (a start position of 0 means "from the start mark").
TEST_F(TwoEntrySetTest, EnterPreviewsStartAtTheTrackStartOrTheStartMarkForEarlyMixPoints) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  e0->startFrame = 150;
  struct Case {
    int32_t mix;
    uint32_t from;
  };
  for (const Case& c : {Case{375, at(1, 150)}, Case{200, at(1, 0)}}) {
    e0->mixFrame = c.mix;
    ui.lbSet->setCurrentRow(0);
    mix().selectEntry(0);
    clock.after(1, [this] { ui.sb5->click(); });
    editor().me3KeyPress(ui.me1, 13);  // me1 writes back the start mark it shows
    const auto commands = commandsFrom(0, 1);
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[commands.size() - 2], play(c.from, at(1, 4 * kMinute))) << "mix " << c.mix;
  }
}

TEST_F(TwoEntrySetTest, AFailedSeekShowsItsMessageAndTheNextEntryStillStartsAtTheMixPoint) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  cd2->failCommand(ScriptedCdDevice::Command::Seek);
  recordPasses();
  stopWhen([](const PassRecord& r) { return r.commands[1] == 3; });
  doubleClickLine(0);
  ASSERT_EQ(dialogs.texts(), std::vector<QString>{QStringLiteral("CAN NOT SEEK CD!")});
  const PassRecord* started = passAfterCommand(1, 2);
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->driveFrame[0], kMix0);
  EXPECT_EQ(commandsFrom(1, 1).at(1), play(at(1, 0), at(1, kEnd1)));
}

TEST_F(TwoEntrySetTest, ThePlayedTimeGoesOnPastMidnight) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  clock.setSecondsOfDay(24 * 3600 - 5);  // 23:59:55
  start();
  build();
  recordPanel1();
  timer1.setTag(0);
  stopAt(11000);
  doubleClickLine(0);
  EXPECT_GE(findText(QStringLiteral("Played set time 00:00:10")), 0);
}

TEST_F(TwoEntrySetTest, AStartAtMidnightIsStillGuardedAgainstASecondStart) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  clock.setSecondsOfDay(0);  // the time of day at the start is 0, which is also "no set playing"
  start();
  build();
  clock.at(2000, [&] { doubleClickLine(1); });
  stopAt(3000);
  doubleClickLine(0);
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
  EXPECT_EQ(panel(1), kStopped);
}

// A handler inside the transition loop holds it up (a slow box, a busy machine) near the mix point.
class HeldTransitionTest : public TwoEntrySetTest, public ::testing::WithParamInterface<int> {};

TEST_P(HeldTransitionTest, TheNextEntryStartsLateByWhatTheDriveSaysOrNotAtAll) {
  const int holdMs = GetParam();
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  recordPanel1();
  recordPasses();
  bool held = false;
  onPass = [&](const PassRecord& r) {
    if (!held && r.panel1 == kTransiting && cd1->discFrame() >= kMix0 - 2) {
      held = true;
      clock.advance(holdMs);
    }
    if (r.commands[1] == 3) ui.sb5->click();
  };
  doubleClickLine(0);
  ASSERT_TRUE(held);
  const PassRecord* started = passAfterCommand(1, 2);
  // Held near the mix point for 100 ms the drive is 6 to 8 frames past it; for a second, 75.
  if (holdMs * kSecond / 1000 <= 8) {
    ASSERT_NE(started, nullptr);
    const int32_t past = started->driveFrame[0] - kMix0;
    EXPECT_GT(past, 0);
    EXPECT_LE(past, 10);
    EXPECT_GE(findText(QStringLiteral("playStart accuracy=%1").arg(-past)), 0) << "past " << past;
    EXPECT_EQ(panel(1), kStopped);
  } else {
    EXPECT_EQ(started, nullptr);
    EXPECT_EQ(panel(1), kLate);
    EXPECT_TRUE(cd1->playing());
  }
}

INSTANTIATE_TEST_SUITE_P(HoldMs, HeldTransitionTest, ::testing::Values(100, 1000));

TEST_F(TwoEntrySetTest, ADeckThatLosesItsDiscEndsTheRunTooLate) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  clock.at(30000, [&] { cd1->removeDisc(); });
  doubleClickLine(0);
  EXPECT_EQ(panel(1), kLate);
  // Noticed at the next half-second refresh.
  EXPECT_LE(clock.nowMs(), 30501);
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
  expectIdleAfterTheEnd();
}

// A damaged set file can hold any marks. A mix point far before the position is past, not far
// ahead; an end point at the bottom of the range starts the track without wrapping around.
TEST_F(TwoEntrySetTest, MarksAtTheEndsOfTheRangeFromASetFileEndTheRunTooLate) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  addEntry(discA, 1, 10 * kSecond, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
           flat(discA, 1));
  addEntry(discB, 1, 0, kEnd1, 100 * kSecond, flat(discB, 1));
  const int64_t startMs = clock.nowMs();
  doubleClickLine(0);
  EXPECT_EQ(cd1->commands().at(1), play(at(1, 10 * kSecond), at(1, 0)));
  EXPECT_EQ(panel(1), kLate);
  EXPECT_LE(clock.nowMs() - startMs, 2);  // the first poll ended it
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
  expectIdleAfterTheEnd();
}

TEST_F(TwoEntrySetTest, OneEntrySetSeeksNothingAndEndsDoneWhileItPlaysOn) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  addEntry(discA, 2, 0, 60 * kSecond, 50 * kSecond, flat(discA, 2));
  recordPanel1();
  doubleClickLine(0);
  EXPECT_TRUE(inOrder(panel1Sequence(), {kSeeking}));
  EXPECT_EQ(panel(1), kDone);
  EXPECT_TRUE(cd1->playing());
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
  expectIdleAfterTheEnd();
  // It plays on to its end point by itself.
  advance(16000);
  EXPECT_FALSE(cd1->playing());
  EXPECT_EQ(cd1->discFrame(), discA.trackFrames(1) + 60 * kSecond);
}

TEST_F(TwoEntrySetTest, FromIndexPastTheEndPlaysNothingAndIsDone) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  for (int32_t fromIndex : {2, 7, -1}) {
    ui.StatusBar->setPanelText(1, QString());
    mix().playSet(fromIndex, CdFrames());
    EXPECT_EQ(panel(1), kDone) << fromIndex;
    expectIdleAfterTheEnd();
  }
  EXPECT_EQ(commandsFrom(0, 1).size(), 0u);
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
}

TEST_F(TwoEntrySetTest, ASecondDoubleClickWhilePlayingDoesNothing) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  int32_t startSecs = 0;
  clock.at(10000, [&] {
    startSecs = mix().playStartSecs;
    doubleClickLine(1);
    e1->entryMouseDown(5, 30);
    e1->entryDblClick();
  });
  clock.at(20000, [&] {
    EXPECT_EQ(mix().playStartSecs, startSecs);
    EXPECT_EQ(ui.lSetPos->text(), kMarkerUp);
    EXPECT_TRUE(cd1->playing());
    ui.sb5->click();
  });
  doubleClickLine(0);
  EXPECT_NE(startSecs, 0);
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
  EXPECT_EQ(commandsFrom(0, 1).size(), 2u);  // its own play, and the stop at 20 s
  EXPECT_EQ(panel(1), kStopped);
}

TEST_F(TwoEntrySetTest, DoubleClickOnAnEntryAtX120StartsItsTrackAtTwoMinutesOnItsDeck) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  build();
  e1->startFrame = 750;  // whatever its start mark
  // Its end point after the double-click's position, so that it has something to play.
  e1->endFrame = 200 * kSecond;
  e1->mixFrame = 200 * kSecond;
  stopAt(2000);
  std::vector<QString> markers;
  clock.at(1000, [&] { markers.push_back(ui.lSetPos->text()); });
  e1->entryMouseDown(120, 30);
  e1->entryDblClick();
  // Entry 1 (odd) plays on CD2.
  EXPECT_EQ(commandsFrom(1, 1).front(), play(at(1, 9000), at(1, 200 * kSecond)));
  EXPECT_EQ(commandsFrom(0, 1).size(), 0u);
  EXPECT_EQ(markers, std::vector<QString>{kMarkerDown});
  EXPECT_EQ(ui.lbSet->currentRow(), 1);
}

TEST_F(TwoEntrySetTest, TheMarkerFollowsThePositionAndTheTimelineScrollsPastX170) {
  cd1->insertDisc(discA);
  cd2->insertDisc(discB);
  start();
  e0 = addEntry(discA, 1, 0, 4 * kMinute, 200 * kSecond, flat(discA, 1));
  e1 = addEntry(discB, 1, 0, 4 * kMinute, 200 * kSecond, flat(discB, 1));
  ASSERT_GT(ui.sbSet->scrollRange(), 20);
  recordPasses();
  std::vector<PassRecord> samples;
  for (int64_t ms : {100000, 160000, 180000, 190000}) {
    clock.at(ms, [&, ms] {
      PassRecord r;
      r.ms = ms;
      r.lastPosition[0] = decks()[0].lastPosition;
      r.markerLeft = ui.sbSet->viewLeft(ui.lSetPos);
      r.scrollPos = ui.sbSet->scrollPos();
      samples.push_back(r);
    });
  }
  stopAt(190001);
  doubleClickLine(0);
  ASSERT_EQ(samples.size(), 4u);
  for (const PassRecord& r : samples) {
    // In timeline coordinates the marker always points at the position.
    EXPECT_EQ(r.markerLeft + r.scrollPos, inTrack(r.lastPosition[0]) / kSecond - 5) << r.ms;
  }
  EXPECT_EQ(samples[0].scrollPos, 0);
  EXPECT_EQ(samples[1].scrollPos, 0);
  // Past x 170 it stays there and the entries slide under it.
  EXPECT_GT(samples[3].scrollPos, samples[2].scrollPos);
  EXPECT_GE(samples[2].markerLeft, 170);
  EXPECT_LE(samples[2].markerLeft, 172);
  EXPECT_EQ(samples[3].markerLeft, samples[2].markerLeft);
  // The scroll position stays where it was at the end.
  EXPECT_GE(ui.sbSet->scrollPos(), samples[3].scrollPos);
}

}  // namespace
}  // namespace korbix::test
