#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include "deck_fixture.h"
#include "runtime/ticker.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;

constexpr int kBarLeft = 53;  // the bars' design place; the thumb's start is 3 pixels left of it

class DeckRefreshTest : public DeckFixture {};

// What a deck shows without a disc.
void expectNoDisk(const tDeck& d) {
  EXPECT_THAT(lineTexts(*d.lbTracks), ElementsAre("No disk"));
  EXPECT_EQ(d.lbTracks->lineValue(0), 0u);
  EXPECT_EQ(d.lDiskName->text(), "");
  EXPECT_EQ(d.lTrackName->text(), "");
  EXPECT_EQ(d.lDiskTitle->text(), "<no disk>");
  EXPECT_EQ(d.ePosition->text(), "00:00'00");
  EXPECT_EQ(d.thumb->x(), kBarLeft - 3);
  EXPECT_EQ(d.curTrack, -1);
  EXPECT_EQ(d.lastPosition, kNoPosition);
  EXPECT_EQ(d.diskId, "");
}

TEST_F(DeckRefreshTest, AnEmptyDriveAndADeckWithoutDriveShowNoDiskOnEveryTick) {
  cd1->setMediaPresent(false);
  cd1->setMode(kModeNotReady);
  start(1);  // CD2 has no drive: device id 0
  ASSERT_EQ(deck(1).deviceId, 0u);

  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    expectNoDisk(deck(i));
    deck(i).thumb->move(200, deck(i).thumb->y());
  }
  EXPECT_EQ(idleTicks[0], 100);
  EXPECT_EQ(idleTicks[1], 100);

  tick();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    expectNoDisk(deck(i));  // the thumb is back at the bar's start
  }
  // Set to 100 by the refresh, then counted by the tick.
  EXPECT_EQ(idleTicks[0], 101);
  EXPECT_EQ(idleTicks[1], 101);
  EXPECT_EQ(cd1->calls("mediaIdentity"), 0);
}

TEST_F(DeckRefreshTest, AnUnknownDiscWithTitlesShowsItsOwnNames) {
  cd1->setIdentity("123456789");
  cd1->setMode(kModePlay);
  cd1->setCurrentTrack(2);
  cd1->setPosition(tmsf(2, 1, 0, 0));
  cd1->setTitles("The Examples - Night Drive", {"The Examples - One", "A Guest - Two", ""});
  start();

  const tDeck& d = deck(0);
  EXPECT_EQ(d.diskId, "075B-CD15");
  EXPECT_EQ(d.lDiskName->text(), "The Examples - Night Drive");
  EXPECT_EQ(
      d.lbTracks->lines(),
      (StringList{{"One", msf(3, 20, 10)}, {"A Guest - Two", msf(4, 27, 0)}, {"Track 3", msf(2, 5, 0)}}));
  EXPECT_EQ(d.lTrackName->text(), "A Guest - Two");
  EXPECT_EQ(d.lDiskTitle->text(), "The Examples - Night Drive");
}

TEST_F(DeckRefreshTest, AnUnknownDiscShowsItsIdentityAndTheDrivesTrackList) {
  cd1->setIdentity("123456789");
  cd1->setMode(kModePlay);
  cd1->setCurrentTrack(2);
  cd1->setPosition(tmsf(2, 1, 0, 0));
  start();

  const tDeck& d = deck(0);
  EXPECT_EQ(d.diskId, "075B-CD15");
  EXPECT_EQ(d.lDiskName->text(), "075B-CD15");
  EXPECT_EQ(d.lbTracks->lines(),
            (StringList{{"Track 1", msf(3, 20, 10)}, {"Track 2", msf(4, 27, 0)}, {"Track 3", msf(2, 5, 0)}}));
  EXPECT_TRUE(d.playing);
  EXPECT_EQ(d.curTrack, 2);
  EXPECT_EQ(d.trackLenMSF, msf(4, 27, 0));
  EXPECT_EQ(d.trackLenFrames, 4 * 4500 + 27 * 75);
  EXPECT_EQ(d.lastPosition, tmsf(2, 1, 0, 0));
  EXPECT_EQ(d.ePosition->text(), "01:00'00");
  EXPECT_EQ(d.lTrackName->text(), "Track 2");
  EXPECT_EQ(d.lDiskTitle->text(), "075B-CD15");
  EXPECT_EQ(deck(1).lDiskName->text(), "0002-0002");

  // The identity and the track list are read once per disc; the length once per track change.
  tick(3);
  EXPECT_EQ(cd1->calls("mediaIdentity"), 1);
  EXPECT_EQ(cd1->calls("numberOfTracks"), 1);
  EXPECT_EQ(cd1->calls("trackLength 2"), 2);  // once for the list, once for the current track
  EXPECT_EQ(cd1->calls("mediaPresent"), 4);
}

TEST_F(DeckRefreshTest, TheThumbAndThePositionBoxShowThePlaceInTheTrack) {
  cd1->setTracks({msf(1, 0, 0), msf(1, 0, 0), msf(1, 0, 0), msf(1, 0, 0), msf(4, 0, 0)});
  cd1->setCurrentTrack(5);
  start();
  struct Case {
    uint32_t position;
    int thumbLeft;
    const char* text;
  };
  // Bar width 341, track of 18000 frames: left = 341 * frames div 18000 + 53 - 3.
  const Case cases[] = {
      {tmsf(5, 0, 0, 0), 50, "00:00'00"},
      {tmsf(5, 2, 2, 34), 223, "02:02'34"},  // 9184 frames
      {tmsf(5, 3, 59, 74), 390, "03:59'74"},
      {tmsf(5, 4, 0, 0), 391, "04:00'00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    cd1->setPosition(c.position);
    tick();
    EXPECT_EQ(deck(0).thumb->x(), c.thumbLeft);
    EXPECT_EQ(deck(0).ePosition->text(), c.text);
    EXPECT_EQ(deck(0).lastPosition, c.position);
  }

  // A position that cannot be read leaves the display as it was.
  cd1->setPosition(std::nullopt);
  tick();
  EXPECT_EQ(deck(0).thumb->x(), 391);
  EXPECT_EQ(deck(0).ePosition->text(), "04:00'00");
  EXPECT_EQ(deck(0).lastPosition, tmsf(5, 4, 0, 0));
}

TEST_F(DeckRefreshTest, ADiscChangeIsSeenOnlyThroughARefreshThatFindsTheDriveEmpty) {
  start();
  EXPECT_EQ(deck(0).lDiskName->text(), "0001-0001");

  // Swapped faster than a tick: the deck keeps the old disc's identity and list.
  cd1->setIdentity("3");
  cd1->setTracks({msf(7, 0, 0)});
  tick();
  EXPECT_EQ(deck(0).lDiskName->text(), "0001-0001");
  EXPECT_EQ(deck(0).lbTracks->count(), 3);

  cd1->setMediaPresent(false);
  tick();
  expectNoDisk(deck(0));

  cd1->setMediaPresent(true);
  tick();
  EXPECT_EQ(deck(0).diskId, "0000-0003");
  EXPECT_EQ(deck(0).lDiskName->text(), "0000-0003");
  EXPECT_EQ(deck(0).lbTracks->lines(), (StringList{{"Track 1", msf(7, 0, 0)}}));
}

TEST_F(DeckRefreshTest, AfterEjectTheDeckShowsWhatADeckWithoutDiscShowsAtStart) {
  cd1->setMode(kModePlay);
  cd1->followCommands();
  cd2->setMediaPresent(false);
  start();
  standIn.show();
  ui.pcGlobal->setCurrentWidget(ui.CDPlayer);
  QCoreApplication::processEvents();
  const QRect line2 = ui.lbCD1->visualItemRect(ui.lbCD1->item(1));
  QTest::mouseClick(ui.lbCD1->viewport(), Qt::LeftButton, {}, line2.center());
  ASSERT_EQ(ui.Label2->text(), "02 - 04:27");

  QTest::mousePress(ui.sb4, Qt::LeftButton);  // "EJ"
  QTest::mouseRelease(ui.sb4, Qt::LeftButton);
  tick();
  expectNoDisk(deck(0));
  // Every text as CD2's, which has had no disc since the start.
  for (const auto& [cd1Text, cd2Text] :
       {std::pair{ui.Label2, ui.Label5}, {ui.Label1, ui.Label4}, {ui.Label3, ui.Label6}}) {
    EXPECT_EQ(cd1Text->text(), cd2Text->text()) << cd1Text->objectName().toStdString();
  }
  EXPECT_EQ(ui.Label2->text(), "");
  EXPECT_EQ(ui.Edit1->text(), ui.Edit2->text());
  EXPECT_EQ(ui.Label12->text(), ui.Label13->text());
}

TEST_F(DeckRefreshTest, TheListFollowsThePlayingTrackOnceTheUserHasLeftItForSixTicks) {
  cd1->setMode(kModePlay);
  start();
  standIn.show();  // the list lays its lines out, so that a click finds one
  ListBox* list = ui.lbCD1;
  // The idle counters start at 0: the list takes up the playing track at the seventh tick.
  tick(6);
  EXPECT_EQ(selectedLine(list), -1);
  tick();
  EXPECT_EQ(selectedLine(list), 0);
  EXPECT_EQ(ui.Label2->text(), "01 - 03:20");

  // The user clicks the third line: its number and length show at once.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  EXPECT_EQ(selectedLine(list), 2);
  EXPECT_EQ(ui.Label2->text(), "03 - 02:05");
  EXPECT_EQ(idleTicks[0], 0);

  tick(6);
  EXPECT_EQ(selectedLine(list), 2);
  tick();
  EXPECT_EQ(selectedLine(list), 0);
  EXPECT_EQ(ui.Label2->text(), "01 - 03:20");

  // Playing on into track 2: the length is read again and the selection moves along.
  cd1->setCurrentTrack(2);
  cd1->setPosition(tmsf(2, 0, 1, 0));
  tick();
  EXPECT_EQ(deck(0).curTrack, 2);
  EXPECT_EQ(deck(0).trackLenMSF, msf(4, 27, 0));
  EXPECT_EQ(selectedLine(list), 1);
  EXPECT_EQ(ui.Label2->text(), "02 - 04:27");
  EXPECT_EQ(ui.Label3->text(), "Track 2");
}

TEST_F(DeckRefreshTest, PickingALineWithTheArrowKeysCountsAsAClick) {
  start();
  standIn.show();
  ListBox* list = ui.lbCD1;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  tick(3);
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(selectedLine(list), 1);
  EXPECT_EQ(ui.Label2->text(), "02 - 04:27");
  EXPECT_EQ(idleTicks[0], 0);
}

TEST_F(DeckRefreshTest, ClickingTheNoDiskLineShowsTrackOneOfNoLength) {
  cd2->setMediaPresent(false);
  start();
  ui.ListBox2->setCurrentRow(0);
  emit ui.ListBox2->clickedLine();
  EXPECT_EQ(ui.Label5->text(), "01 - 00:00");
  EXPECT_EQ(idleTicks[1], 0);
  EXPECT_EQ(idleTicks[0], 100);
}

TEST_F(DeckRefreshTest, ARefreshAskedForWhileAnotherRunsDoesNothing) {
  start();
  cd1->clearLog();
  loops.setRefreshing(true);  // a refresh further up the stack
  refresh().refreshDeck(0);
  EXPECT_TRUE(cd1->log().empty());
  EXPECT_TRUE(loops.refreshing());

  loops.setRefreshing(false);
  refresh().refreshDeck(0);
  EXPECT_EQ(cd1->calls("mediaPresent"), 1);
  EXPECT_FALSE(loops.refreshing());
}

TEST_F(DeckRefreshTest, TheStatusPanelsAreClearedOnFourTicksOfEightAtTheOneSecondInterval) {
  start();
  ASSERT_EQ(timer1.tag(), 0);
  tick(3);
  ASSERT_EQ(timer1.tag(), 3);
  ui.StatusBar->setPanelText(0, "left");
  ui.StatusBar->setPanelText(1, "right");
  for (int tag = 4; tag <= 7; ++tag) {
    tick();
    ASSERT_EQ(timer1.tag(), tag);
    EXPECT_EQ(ui.StatusBar->panelText(0), "left") << tag;
    EXPECT_EQ(ui.StatusBar->panelText(1), "right") << tag;
  }
  tick();
  EXPECT_EQ(timer1.tag(), 8);
  EXPECT_EQ(ui.StatusBar->panelText(0), "");
  EXPECT_EQ(ui.StatusBar->panelText(1), "");

  // At another interval (the set player's) the tick only counts.
  timer1.setInterval(500);
  ui.StatusBar->setPanelText(0, "left");
  advance(500 * 8);
  EXPECT_EQ(timer1.tag(), 16);
  EXPECT_EQ(ui.StatusBar->panelText(0), "left");
}

}  // namespace
}  // namespace korbix::test
