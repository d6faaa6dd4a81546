/*
 * These tests cover the set as the user arranges it: how entries are laid out on the timeline, how
 * the length is summed, how tracks come in from the decks, and how the list, its popup and the
 * scroll position stay in step. The scale is one pixel for each second, or 75 frames, so marks in
 * frames can be checked against positions in pixels. Many steps act on the selected line, so a
 * test selects a line first and then calls the editor. Playback is only recorded, as pairs of
 * entry index and starting frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include "set_fixture.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

using SetMixTest = SetFixture;

TEST_F(SetMixTest, EachEntryStartsUnderThePreviousMixPointInTwoRows) {
  tSongShape* a = addEntry({0, 3000, 1500});
  // The first entry's mix point is at 1500 / 75 = 20 pixels and this one starts 750 / 75 = 10
  // pixels into its own track, so it is placed at 20 - 10 = 10. Its end at 2250 comes before its
  // mix point at 4500, so it adds (2250 - 750) / 75 = 20 s to the length.
  tSongShape* b = addEntry({750, 2250, 4500});
  EXPECT_EQ(a->x(), 0);
  EXPECT_EQ(b->x(), 10);
  EXPECT_EQ(b->x() + b->startFrame / 75, 20) << "the start mark under the mix point";
  EXPECT_EQ(ui.lSetLen->text(), "000:40") << "20 s to the first mix point, the second to its earlier end";
  for (int i = 2; i < 6; ++i) addEntry({0, 750, 750});
  for (int i = 0; i < 6; ++i) EXPECT_EQ(mix().entry(i)->y(), i % 2 == 0 ? 2 : 86) << i;
  // The four entries added in the loop bring 10 s each: 40 + 40 = 80 s.
  EXPECT_EQ(ui.lSetLen->text(), "001:20");
}

// An entry's share runs from its start to the earlier of end and mix. The three shares here are
// 149, 148 and 74 frames, which give 1 + 1 + 0 = 2 s. Adding up the frames first would give 371,
// or 4 s.
TEST_F(SetMixTest, EachEntrysShareOfTheSetLengthIsTruncatedByItself) {
  addEntry({0, 149, 149});
  EXPECT_EQ(ui.lSetLen->text(), "000:01");
  addEntry({100, 248, 3000});  // 148 frames: 1 s
  addEntry({0, 74, 74});       // less than a second: nothing
  EXPECT_EQ(ui.lSetLen->text(), "000:02");
  mix().clearSet();
  for (int i = 0; i < 5; ++i) addEntry({0, 75 * 25, 75 * 25});
  EXPECT_EQ(ui.lSetLen->text(), "002:05");
}

TEST_F(SetMixTest, AnEntryFromADeckTakesTheSelectedTrack) {
  library.names["0012-ABCD"] = QStringLiteral("Summer mix");
  // The row is counted from 0 and the track number from 1, so row 1 becomes track 2. Its length
  // has 10 frames beyond the full seconds, which shows that the entry keeps frames and does not
  // round to seconds.
  deckTracks(1, "0012-ABCD", {msf(4, 0), msf(3, 0, 10)}, 1);
  tSongShape* e = mix().Add(1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->diskId.str(), "0012-ABCD");
  // The identity has nine characters. What follows must be zero and not leftovers, because a set
  // file stores the whole field.
  EXPECT_TRUE(
      std::all_of(e->diskId.bytes.begin() + 10, e->diskId.bytes.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(e->diskName, "Summer mix");
  EXPECT_EQ(e->trackNo, 2);
  EXPECT_EQ(e->trackName, "Track 2");
  EXPECT_EQ(e->lengthFrames, 180 * 75 + 10);
  EXPECT_EQ(e->startFrame, 0);
  // A new entry plays in full: both the end and the mix point start out at the track's length.
  EXPECT_EQ(e->endFrame, e->lengthFrames);
  EXPECT_EQ(e->mixFrame, e->lengthFrames);
  EXPECT_EQ(e->parentWidget(), ui.sbSet->content());
  EXPECT_TRUE(e->isVisibleTo(ui.sbSet->content()));
  EXPECT_THAT(lineTexts(*ui.lbSet), ElementsAre("Track 2"));

  deckTracks(0, "0099-0000", {msf(1, 0), msf(1, 0)}, 0);
  EXPECT_EQ(mix().Add(0)->diskName, "<unknown>");
}

TEST_F(SetMixTest, ADropAddsOnlyFromADeckListWithMoreThanOneLineAndASelection) {
  deckTracks(0, "0012-ABCD", {msf(1, 0)}, 0);  // one line: "No disk", or a one-track disk
  editor().lbSetDragDrop(ui.lbCD1);
  EXPECT_EQ(mix().count(), 0);

  deckTracks(0, "0012-ABCD", {msf(1, 0), msf(2, 0)}, -1);
  editor().lbSetDragDrop(ui.lbCD1);
  EXPECT_EQ(mix().count(), 0) << "no selected line";

  ui.lbCD1->setCurrentRow(1);
  editor().lbSetDragDrop(ui.lbCD1);
  // The second deck's list takes the other way in, through the signal, while the first was passed
  // to the handler directly. Together they make the two entries counted below.
  deckTracks(1, "0034-0000", {msf(1, 0), msf(2, 0), msf(3, 0)}, 2);
  emit ui.lbSet->dropped(ui.ListBox2);  // as the list reports a drop
  editor().lbSetDragDrop(ui.lbSet);     // not a deck's list
  ASSERT_EQ(mix().count(), 2);
  EXPECT_EQ(mix().entry(0)->trackNo, 2);
  EXPECT_EQ(mix().entry(1)->diskId.str(), "0034-0000");
  EXPECT_EQ(mix().entry(1)->trackNo, 3);
  EXPECT_TRUE(dialogs.shown().empty());
}

class SetListTest : public SetFixture {
 protected:
  // The base has to run first, since it creates the set that addEntry fills. The entries then
  // start at 0, 100, 200, 300 and 400, and the last one is 600 pixels wide, so the timeline is
  // 1000 pixels long.
  void SetUp() override {
    SetFixture::SetUp();
    // Five 10-minute entries, each starting 100 s after the one before: far wider than the view.
    for (int i = 0; i < 5; ++i) addEntry({0, 45000, 7500}, QStringLiteral("song %1").arg(i));
  }
};

TEST_F(SetListTest, UpAndDownMoveTheSelectedEntryAndScrollToIt) {
  // The pointer follows the entry itself, so the checks can tell a moved entry from one whose
  // contents were copied to another place.
  tSongShape* third = mix().entry(2);
  ui.lbSet->setCurrentRow(2);
  ui.Up1->trigger();
  EXPECT_EQ(mix().entry(1), third);
  EXPECT_THAT(lineTexts(*ui.lbSet), ElementsAre("song 0", "song 2", "song 1", "song 3", "song 4"));
  EXPECT_EQ(mix().selectedIndex(), 1);
  EXPECT_EQ(third->x(), 100);
  EXPECT_EQ(ui.sbSet->scrollPos(), 100) << "the view starts at the moved entry";
  EXPECT_EQ(ui.sbSet->viewLeft(third), 0);

  // The second step works only if the first one moved the selection along with the entry: 1 to 2,
  // then 2 to 3, where the entry starts at 300.
  editor().Down1Click();
  editor().Down1Click();
  EXPECT_EQ(mix().entry(3), third);
  EXPECT_EQ(mix().selectedIndex(), 3);
  EXPECT_EQ(ui.sbSet->scrollPos(), 300);
}

TEST_F(SetListTest, ThePopupEnablesOnlyWhatCanBeDone) {
  struct Case {
    int selected;
    bool up, down, del;
  };
  const Case cases[] = {
      {-1, false, false, false}, {0, false, true, true}, {2, true, true, true}, {4, true, false, true}};
  for (const Case& c : cases) {
    ui.lbSet->setCurrentRow(c.selected);
    editor().pmSetPopup();
    EXPECT_EQ(ui.Up1->isEnabled(), c.up) << c.selected;
    EXPECT_EQ(ui.Down1->isEnabled(), c.down) << c.selected;
    EXPECT_EQ(ui.Delete2->isEnabled(), c.del) << c.selected;
  }
  // Both items are put in the wrong state for the last line on purpose. Only if opening the menu
  // updates them can the checks below pass.
  ui.lbSet->setCurrentRow(4);
  ui.Up1->setEnabled(false);
  ui.Down1->setEnabled(true);
  ui.pmSet->popup(QPoint(0, 0));  // opening the menu sets its items
  EXPECT_FALSE(ui.Down1->isEnabled());
  EXPECT_TRUE(ui.Up1->isEnabled());
  ui.pmSet->hide();
  // Removing from the back keeps the lower indices valid while the loop runs. The one entry left
  // is both first and last, so it can be deleted but not moved.
  for (int i = 4; i > 0; --i) mix().Remove(i);
  ui.lbSet->setCurrentRow(0);
  editor().pmSetPopup();
  EXPECT_FALSE(ui.Up1->isEnabled());
  EXPECT_FALSE(ui.Down1->isEnabled());
  EXPECT_TRUE(ui.Delete2->isEnabled());
}

TEST_F(SetListTest, DeleteRemovesTheEntryItsLineAndItsHandle) {
  // A weak handle does not keep the entry alive, so its expiry proves that removing the entry from
  // the set destroyed it.
  const std::weak_ptr<tSongShape> handle = mix().handle(1);
  tSongShape* third = mix().entry(2);
  ui.lbSet->setCurrentRow(1);
  editor().Delete2Click();
  EXPECT_TRUE(handle.expired());
  EXPECT_EQ(mix().count(), 4);
  EXPECT_THAT(lineTexts(*ui.lbSet), ElementsAre("song 0", "song 2", "song 3", "song 4"));
  EXPECT_EQ(third->x(), 100) << "laid out again";
  EXPECT_EQ(mix().indexOf(third), 1);
}

TEST_F(SetListTest, AnEntryHeldByThePlayerStillKnowsItHasLeftTheSet) {
  // This shared pointer outlives the clearing, so the entry still exists and can be asked whether
  // it is in the set. Code that holds one must ask, because being alive does not mean being in the
  // set.
  std::shared_ptr<tSongShape> held = mix().handle(0).lock();  // as the player holds it for one pass
  mix().clearSet();
  EXPECT_FALSE(held->inSet());
  EXPECT_EQ(mix().indexOf(held.get()), -1);
  EXPECT_TRUE(held->isHidden());
  EXPECT_EQ(ui.lbSet->count(), 0);
  EXPECT_EQ(ui.sbSet->scrollPos(), 0);
  EXPECT_EQ(ui.lSetLen->text(), "000:00");
}

TEST_F(SetListTest, APressOnTheSetListSelectsTheLineUnderThePointerAndScrollsToIt) {
  // Starts on another page, to show that a press on the list also brings the mixing page to the
  // front.
  ui.pcGlobal->setCurrentWidget(ui.CDLib);
  const QRect line3 = ui.lbSet->visualItemRect(ui.lbSet->item(3));
  editor().lbSetMouseDown(
      {MouseButton::Right, ShiftState{ShiftState::Right}, line3.center().x(), line3.center().y()});
  EXPECT_EQ(ui.pcGlobal->currentWidget(), ui.MixUp);
  EXPECT_EQ(mix().selectedIndex(), 3);
  EXPECT_EQ(ui.sbSet->scrollPos(), 300);

  editor().lbSetMouseDown(
      {MouseButton::Left, ShiftState{ShiftState::Left}, 5, ui.lbSet->viewport()->height() - 2});
  EXPECT_EQ(mix().selectedIndex(), -1) << "below the last line: no line";
  EXPECT_EQ(ui.sbSet->scrollPos(), 300) << "and no scrolling";
}

TEST_F(SetListTest, ADoubleClickOnTheSetListPlaysTheSelectedEntryFromItsStart) {
  // Without a selected line there is nothing to play, and the call must pass without a start being
  // recorded.
  editor().lbSetDblClick();
  EXPECT_TRUE(played.empty());
  ui.lbSet->setCurrentRow(3);
  const QRect line3 = ui.lbSet->visualItemRect(ui.lbSet->item(3));
  QMouseEvent onLine(QEvent::MouseButtonDblClick, QPointF(line3.center()), QPointF(line3.center()),
                     Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // Sent to the viewport, since that is the widget in a Qt item view that receives mouse events.
  // The call ends up in the fixture's recorder as entry 3 from frame 0.
  QApplication::sendEvent(ui.lbSet->viewport(), &onLine);
  EXPECT_THAT(played, ElementsAre(Pair(3, 0)));
}

TEST_F(SetListTest, ThePointerOverTheBackgroundShowsTheTimelineTime) {
  ui.sbSet->setScrollPos(100);
  // The pointer's place counts from the left edge of the view, so the scroll position is added:
  // 100 + 25 = 125 s.
  emit ui.sbSet->backgroundMouseMove(25, 150);
  EXPECT_EQ(ui.Label16->text(), "002:05");
}

TEST_F(SetListTest, SetSBPosStaysInTheScrollRange) {
  mix().setSBPos(4);
  // Entry 4 starts at 400, but a wide window may not scroll that far. The smaller value makes the
  // test independent of the window's size.
  EXPECT_EQ(ui.sbSet->scrollPos(), std::min(400, ui.sbSet->scrollRange()));
  mix().setSBPos(0);
  EXPECT_EQ(ui.sbSet->scrollPos(), 0);
}

}  // namespace
}  // namespace korbix::test
