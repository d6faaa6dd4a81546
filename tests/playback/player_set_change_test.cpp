// Editing the set while it plays: the player never uses an entry that has left the set. When the
// playing entry leaves, the run ends (the drive plays on); when others change, it goes on with what
// now follows the playing entry.

#include <gtest/gtest.h>

#include "playback/set_player.h"
#include "runtime/ticker.h"
#include "set/set_editor.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "support/player_fixture.h"

namespace korbix::test {
namespace {

class SetChangeTest : public PlayerFixture {
 protected:
  static constexpr int32_t kMix0 = 80 * kSecond;

  void SetUp() override {
    cd1->insertDisc(discA);
    cd2->insertDisc(discB);
    start();
    recordPanel1();
    recordPasses();
  }
  /// Entry 0 on disc A mixing at 80 s; then `more` entries, each of one track of disc B.
  void build(const std::vector<std::pair<const FakeDisc*, int32_t>>& more) {
    entries.push_back(addEntry(discA, 1, 0, 4 * kMinute, kMix0, flat(discA, 1)));
    for (const auto& [disc, track] : more) {
      entries.push_back(addEntry(*disc, track, 0, 100 * kSecond, 90 * kSecond, flat(*disc, track)));
    }
  }
  /// Selects line `line` and deletes it through the set list's popup menu.
  void deleteLine(int line) {
    ui.lbSet->setCurrentRow(line);
    editor().Delete2Click();
  }
  /// Stops the run once `deck`'s drive has got `commands` commands (its "open" counted).
  void stopAfterCommands(int deck, size_t commands) {
    onPass = [this, deck, commands](const PassRecord& r) {
      if (r.commands[deck] >= commands) ui.sb5->click();
    };
  }
  std::vector<tSongShape*> entries;
};

TEST_F(SetChangeTest, RemovingThePlayingEntryEndsTheRunAndTheDrivePlaysOn) {
  build({{&discB, 1}});
  size_t writesAtEnd = 0;
  clock.at(30000, [&] { deleteLine(0); });
  doubleClickLine(0);
  writesAtEnd = mixer.writes().size();
  EXPECT_EQ(panel(1), kLeftSet);
  EXPECT_EQ(clock.nowMs(), 30000);  // at the next test, not at the next tick
  EXPECT_EQ(mix().count(), 1);
  EXPECT_TRUE(cd1->playing());
  EXPECT_EQ(commandsFrom(0, 1).size(), 1u);
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
  expectIdleAfterTheEnd();
  advance(3000);
  EXPECT_EQ(mixer.writes().size(), writesAtEnd);
}

TEST_F(SetChangeTest, RemovingTheNextEntryGoesOnWithTheOneThatFollowsNow) {
  build({{&discB, 1}, {&discB, 2}});
  clock.at(30000, [&] { deleteLine(1); });
  stopAfterCommands(1, 3);
  doubleClickLine(0);
  // The entry that was third now follows entry 0: sought on CD2 and started there at the mix point.
  EXPECT_EQ(commandsFrom(1, 1),
            (std::vector<std::string>{seek(at(2, 0)), play(at(2, 0), at(2, 100 * kSecond)), "stop"}));
  const PassRecord* started = passAfterCommand(1, 2);
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->driveFrame[0], kMix0);
  EXPECT_GE(findText(QStringLiteral("playStart accuracy=0")), 0);
  EXPECT_EQ(ui.lbSet->currentRow(), 1);
  EXPECT_EQ(panel(1), kStopped);
}

TEST_F(SetChangeTest, MovingThePlayingEntryKeepsItPlayingAndGoesOnWithWhatFollowsItNow) {
  build({{&discB, 1}, {&discB, 2}});
  clock.at(30000, [&] {
    ui.lbSet->setCurrentRow(0);
    editor().Down1Click();  // entry 0 is now line 1, between the two others
  });
  stopAfterCommands(1, 3);
  doubleClickLine(0);
  // What follows it now (the former line 2) comes next, on the other deck: CD2.
  EXPECT_EQ(commandsFrom(1, 1),
            (std::vector<std::string>{seek(at(2, 0)), play(at(2, 0), at(2, 100 * kSecond)), "stop"}));
  EXPECT_EQ(ui.lbSet->currentRow(), 2);
  EXPECT_EQ(commandsFrom(0, 1).size(), 2u);  // entry 0's play, and the stop
}

TEST_F(SetChangeTest, RemovingTheNextEntryDuringTheTransitionMakesThePlayingOneTheLast) {
  build({{&discB, 1}});
  onPass = [&, done = false](const PassRecord& r) mutable {
    if (!done && r.panel1 == kTransiting) {
      done = true;
      deleteLine(1);
    }
  };
  doubleClickLine(0);
  EXPECT_EQ(panel(1), kDone);
  EXPECT_EQ(commandsFrom(1, 1), (std::vector<std::string>{seek(at(1, 0))}));  // sought, never started
  EXPECT_TRUE(cd1->playing());
  expectIdleAfterTheEnd();
}

TEST_F(SetChangeTest, RemovingTheNextEntryWhileItsDiscIsAskedForAsksForTheNewNextOne) {
  // The next entry needs disc C, which is in no drive; the one after it needs disc B, which the
  // early fetch for disc C pushes out of CD2.
  build({{&discC, 1}, {&discB, 1}});
  bool removed = false;
  bool inserted = false;
  onPass = [&](const PassRecord& r) {
    if (!removed && r.panel1 == QStringLiteral("Insert disk \"Disc C\"")) {
      removed = true;
      clock.after(1000, [&] { deleteLine(1); });
    }
    if (!inserted && r.panel1 == QStringLiteral("Insert disk \"Disc B\"")) {
      inserted = true;
      clock.after(1000, [&] { cd2->insertDisc(discB); });
    }
    if (r.commands[1] > 1 && r.panel1.startsWith(QStringLiteral("playStart"))) ui.sb5->click();
  };
  doubleClickLine(0);
  EXPECT_TRUE(inOrder(panel1Sequence(), {QStringLiteral("Insert disk \"Disc C\""), kThanx,
                                         QStringLiteral("Insert disk \"Disc B\""), kThanx, kSeeking,
                                         kTransiting, QStringLiteral("playStart accuracy=0")}));
  const std::vector<std::string> commands = commandsFrom(1, 1 + static_cast<size_t>(cd2->doorOpens()));
  EXPECT_EQ(commands,
            (std::vector<std::string>{seek(at(1, 0)), play(at(1, 0), at(1, 100 * kSecond)), "stop"}));
  EXPECT_EQ(panel(1), kStopped);
}

TEST_F(SetChangeTest, ClearingTheSetEndsTheRunAndTheDrivePlaysOn) {
  build({{&discB, 1}});
  dialogs.answer(DialogAnswer::Yes);
  clock.at(30000, [&] { editor().sbSetClearClick(); });
  doubleClickLine(0);
  EXPECT_EQ(mix().count(), 0);
  EXPECT_EQ(panel(1), kLeftSet);
  EXPECT_TRUE(cd1->playing());
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
  expectIdleAfterTheEnd();
}

TEST_F(SetChangeTest, LoadingAnotherSetEndsTheRunWithoutPlayingTheNewOne) {
  addEntry(discB, 2, 0, 100 * kSecond, 90 * kSecond, flat(discB, 2));
  mix().saveSet(QStringLiteral("other.cds"));
  mix().clearSet();
  build({{&discB, 1}});
  ui.eSetName->setText(QStringLiteral("other"));
  dialogs.answer(DialogAnswer::Yes);
  clock.at(30000, [&] { editor().sbSetLoadClick(); });
  doubleClickLine(0);
  ASSERT_EQ(mix().count(), 1);
  EXPECT_EQ(mix().entry(0)->trackNo, 2);
  EXPECT_EQ(panel(1), kLeftSet);
  EXPECT_TRUE(cd1->playing());
  EXPECT_EQ(commandsFrom(0, 1).size(), 1u);
  EXPECT_EQ(commandsFrom(1, 1).size(), 0u);
  expectIdleAfterTheEnd();
}

TEST_F(SetChangeTest, AMarkChangedDuringPlayIsUsedFromTheNextPass) {
  build({{&discB, 1}});
  clock.at(30000, [&] { entries[0]->mixFrame = 40 * kSecond; });
  stopAfterCommands(1, 3);
  doubleClickLine(0);
  const PassRecord* started = passAfterCommand(1, 2);
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->driveFrame[0], 40 * kSecond);
}

}  // namespace
}  // namespace korbix::test
