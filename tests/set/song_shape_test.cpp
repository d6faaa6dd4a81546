/*
 * Drives a set's entries with direct handler calls, Qt events and typed keys, and checks the
 * frames, positions and texts that result. One pixel across an entry is one second, or 75 frames,
 * so x 20 is frame 1500. A press selects the entry and picks an edit mode from where it lands;
 * moves with Shift and the left button then change the frames of that mode, and after a mark drag
 * the release lays the set out again. The selection also binds the marker boxes me1, me2 and me3
 * to the entry's start, mix and end frames, which typed times then write.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include "device/time_values.h"
#include "set_fixture.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr unsigned kShiftLeft = ShiftState::Shift | ShiftState::Left;

ShiftState state(unsigned flags) {
  return ShiftState{flags};
}

using SongShapeTest = SetFixture;

// A mark is grabbed from up to two pixels to either side of its whole second: end 750 stands at x
// 10, so x 12 still hits it and 13 misses. Start 1000 stands at x 13, its 25 odd frames dropped,
// so 15 hits and 16 misses.
TEST_F(SongShapeTest, APressPicksTheMarkItLandsOn) {
  struct Case {
    int32_t start, end;
    int x, y;
    uint8_t mode;
  };
  const Case cases[] = {
      {0, 750, 1, 5, emStart},      {0, 750, 10, 5, emEnd},       {0, 750, 5, 5, emNone},
      {0, 750, -2, 5, emStart},     {0, 750, 12, 5, emEnd},       {0, 750, 13, 5, emNone},
      {0, 750, 5, 10, emNone},      {0, 750, 1, 10, emStart},     {0, 750, 5, 11, emPrevMix},
      {0, 750, 10, 11, emPrevMix},  // in the box the marks are not grabbed
      {0, 150, 0, 5, emEnd},        {0, 150, 4, 5, emEnd},        {0, 150, 5, 5, emNone},
      {0, 150, -1, 5, emStart},  // where both zones overlap (0 to 4), the end wins
      {1000, 3000, 13, 0, emStart}, {1000, 3000, 15, 0, emStart}, {1000, 3000, 16, 0, emNone},
  };
  tSongShape* e = addEntry({0, 750, 750, 4500});
  for (const Case& c : cases) {
    // The frames are written straight into one reused entry, which is enough because the press
    // reads the marks afresh each time.
    e->startFrame = c.start;
    e->endFrame = c.end;
    e->entryMouseDown(c.x, c.y);
    EXPECT_EQ(e->editMode, c.mode) << "start " << c.start << " end " << c.end << " at " << c.x << "," << c.y;
    // The press position is recorded even when no mark was hit and the mode is emNone.
    EXPECT_EQ(e->pressX, c.x);
  }
}

// The three frames passed to addEntry are start, end and mix, in that order, while the boxes show
// start, mix and end. The last two digits are frames: 4499 is 59 * 75 + 74 and reads 00:59'74, and
// 15010 is 200 * 75 + 10 and reads 03:20'10.
TEST_F(SongShapeTest, APressSelectsTheEntryAndBindsTheMarkerBoxes) {
  addEntry({0, 3000, 1500}, QStringLiteral("first"));
  tSongShape* second = addEntry({750, 15010, 4499}, QStringLiteral("second"));
  second->entryMouseDown(20, 40);
  EXPECT_EQ(ui.lbSet->currentRow(), 1);
  EXPECT_EQ(ui.lMETrack->text(), "second");
  EXPECT_EQ(ui.me1->displayText(), "00:10'00");
  EXPECT_EQ(ui.me2->displayText(), "00:59'74");
  EXPECT_EQ(ui.me3->displayText(), "03:20'10");
  // The box is bound to the address of the entry's own field, so a typed value needs no copying
  // back, but the binding must not outlive the entry.
  EXPECT_EQ(mix().boundField(tSetMix::kMarkMix), &second->mixFrame);
}

// A drag replaces the whole seconds and keeps the odd frames: 1000 is 13 * 75 + 25, so x 20 gives
// 20 * 75 + 25 = 1525. The limits compare whole seconds too, which is why a start of 3025 is
// accepted against an end of 3000. A move outside the limits is ignored, not clamped.
TEST_F(SongShapeTest, DraggingTheStartMarkKeepsItsFramesAndStaysBeforeTheEnd) {
  struct Case {
    int32_t start;
    int toX;
    int32_t expected;
  };
  const Case cases[] = {
      {1000, 20, 1525},                    // 13 s + 25 frames dragged to 20 s keeps its 25 frames
      {1000, 0, 25},    {1000, -1, 1000},  // not below 0
      {1000, 40, 3025},                    // up to the end mark's whole second (end 3000 = 40 s)
      {1000, 41, 1000},                    // not past it
  };
  for (const Case& c : cases) {
    // Each case needs a fresh entry, since an accepted drag leaves the marks changed.
    mix().clearSet();
    tSongShape* e = addEntry({c.start, 3000, 3000, 4500});
    e->entryMouseDown(c.start / 75, 5);
    ASSERT_EQ(e->editMode, emStart);
    e->entryMouseMove(c.toX, 5, state(kShiftLeft));
    EXPECT_EQ(e->startFrame, c.expected) << "to " << c.toX;
  }
}

// Both limits are inclusive and count whole seconds, so the 10 odd frames may carry the end past
// the track's length: x 60 gives 60 * 75 + 10 = 4510 against a length of 4500. At x 19 or 61 the
// end stays at 3010.
TEST_F(SongShapeTest, DraggingTheEndMarkStaysBetweenTheMixPointAndTheTracksEnd) {
  struct Case {
    int toX;
    int32_t expected;
  };
  // end 3010 (40 s + 10), mix 1500 (20 s), length 4500 (60 s)
  const Case cases[] = {{30, 2260}, {20, 1510}, {19, 3010}, {60, 4510}, {61, 3010}};
  for (const Case& c : cases) {
    mix().clearSet();
    tSongShape* e = addEntry({0, 3010, 1500, 4500});
    e->entryMouseDown(40, 2);
    ASSERT_EQ(e->editMode, emEnd);
    e->entryMouseMove(c.toX, 2, state(kShiftLeft));
    EXPECT_EQ(e->endFrame, c.expected) << "to " << c.toX;
  }
}

// An entry stands where its start mark meets the mix point before it: mix at 20 s less start at 10
// s gives x 10. With the start dragged to 15 s it belongs at x 5, but it moves there only at the
// release, so the entry does not slide under the pointer during the drag.
TEST_F(SongShapeTest, AMarkDragChangesTheLayoutOnlyAtTheRelease) {
  addEntry({0, 3000, 1500});
  tSongShape* second = addEntry({750, 3000, 3000});
  ASSERT_EQ(second->x(), 10);
  second->entryMouseDown(10, 5);
  second->entryMouseMove(15, 5, state(kShiftLeft));
  EXPECT_EQ(second->startFrame, 1125);
  EXPECT_EQ(second->x(), 10);
  EXPECT_EQ(ui.me1->displayText(), "00:15'00");  // the boxes follow the drag
  second->entryMouseUp();
  EXPECT_EQ(second->x(), 5);
}

// The drag works on the previous entry's mix point, relative to where the first move took hold:
// from x 5 to x 15 is 10 s, so 1500 + 750 = 2250. Unlike a mark drag, it lays the set out during
// the move and clamps at its limits, here 0 and the previous entry's length of 3000.
TEST_F(SongShapeTest, DraggingTheBodyMovesThePreviousMixPointWithinThePreviousEntry) {
  tSongShape* first = addEntry({0, 1500, 1500, 3000});  // 40 pixels wide, mix at 20 s
  tSongShape* second = addEntry({0, 3000, 3000});
  ASSERT_EQ(second->x(), 20);
  second->entryMouseDown(5, 30);
  ASSERT_EQ(second->editMode, emPrevMix);
  second->entryMouseMove(5, 30, state(kShiftLeft));  // takes hold: nothing moves yet
  EXPECT_EQ(first->mixFrame, 1500);
  second->entryMouseMove(15, 30, state(kShiftLeft));  // 10 s later
  EXPECT_EQ(first->mixFrame, 2250);
  EXPECT_EQ(first->endFrame, 2250) << "a mix point moved past the end pushes the end";
  EXPECT_EQ(second->x(), 30) << "the start mark stands under the new mix point";
  EXPECT_EQ(ui.lbSet->currentRow(), 0) << "the previous entry is selected once the pointer moved";
  second->entryMouseMove(100, 30, state(kShiftLeft));  // far right: held at the previous entry's right edge
  EXPECT_EQ(first->mixFrame, 3000);
  second->entryMouseMove(-100, 30, state(kShiftLeft));  // far left: not before its start
  EXPECT_EQ(first->mixFrame, 0);
}

// The first entry has no previous mix point to move, and the drag must not fall back to its own
// frames.
TEST_F(SongShapeTest, AShiftDragOnTheFirstEntrysBodyChangesNothing) {
  tSongShape* e = addEntry({0, 3000, 1500});
  e->entryMouseDown(5, 30);
  e->entryMouseMove(5, 30, state(kShiftLeft));
  e->entryMouseMove(25, 30, state(kShiftLeft));
  EXPECT_EQ(e->mixFrame, 1500);
  EXPECT_EQ(e->startFrame, 0);
  EXPECT_EQ(e->endFrame, 3000);
}

TEST_F(SongShapeTest, ADragWithAnyOtherShiftStateEditsNothingAndDropsTheOrigin) {
  // Shift and the left button with Ctrl or Alt as well snap to downbeats or move freely
  // (beat_snap_test); without Shift, or with another button, nothing moves.
  const unsigned others[] = {ShiftState::Left,
                             ShiftState::Shift,
                             ShiftState::Left | ShiftState::Ctrl,
                             ShiftState::Left | ShiftState::Alt,
                             ShiftState::Shift | ShiftState::Right,
                             ShiftState::Shift | ShiftState::Left | ShiftState::Right};
  tSongShape* e = addEntry({1000, 3000, 3000});
  for (unsigned s : others) {
    e->entryMouseDown(13, 5);
    // A value no handler would leave behind by chance, so the 0 expected below shows that the move
    // itself reset it.
    e->grabX = 7;
    e->entryMouseMove(20, 5, state(s));
    EXPECT_EQ(e->startFrame, 1000) << s;
    EXPECT_EQ(e->grabX, 0) << s;
  }
}

TEST_F(SongShapeTest, QtMouseEventsReachTheHandlersWithTheirModifiers) {
  tSongShape* e = addEntry({1000, 3000, 3000});
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(13, 5), e->mapToGlobal(QPointF(13, 5)), Qt::LeftButton,
                    Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(e, &press);
  // For a move Qt reports no changed button; the held ones come in the argument after it, and the
  // handler has to take its shift state from there.
  QMouseEvent move(QEvent::MouseMove, QPointF(20, 5), e->mapToGlobal(QPointF(20, 5)), Qt::NoButton,
                   Qt::LeftButton, Qt::ShiftModifier);
  QApplication::sendEvent(e, &move);
  EXPECT_EQ(e->startFrame, 1525);
  QMouseEvent twoButtons(QEvent::MouseMove, QPointF(25, 5), e->mapToGlobal(QPointF(25, 5)), Qt::NoButton,
                         Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier);
  QApplication::sendEvent(e, &twoButtons);
  EXPECT_EQ(e->startFrame, 1525);
  // Alt as well: free, as a Shift-drag of a track without a known beat is.
  QMouseEvent altMove(QEvent::MouseMove, QPointF(25, 5), e->mapToGlobal(QPointF(25, 5)), Qt::NoButton,
                      Qt::LeftButton, Qt::ShiftModifier | Qt::AltModifier);
  QApplication::sendEvent(e, &altMove);
  EXPECT_EQ(e->startFrame, 1900);
}

TEST_F(SongShapeTest, ADoubleClickPlaysFromThePointUnderThePointer) {
  addEntry({0, 3000, 1500});
  tSongShape* second = addEntry({750, 3000, 3000});
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(30, 40), second->mapToGlobal(QPointF(30, 40)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(second, &dbl);
  // The pair holds the entry's index and the frame to play from. Pixel 0 is the track's first
  // frame, so the start mark at 750 is not added.
  EXPECT_THAT(played, ElementsAre(Pair(1, 30 * 75)));
}

// The entry is removed inside its own event handler, so its widget must stay alive until that
// handler has returned. The set's ownership ends first, which expires the handle; the object
// itself goes with the deferred delete.
TEST_F(SongShapeTest, AnEntryRemovedWhileItsDoubleClickPlaysIsLetGoAfterwards) {
  addEntry({0, 3000, 1500});
  tSongShape* second = addEntry({750, 3000, 3000});
  const std::weak_ptr<tSongShape> handle = mix().handle(1);
  QPointer<tSongShape> watch(second);
  // The player's loop lets events run; the user deletes the entry meanwhile.
  whilePlaying = [this] { mix().Remove(1); };
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(30, 40), second->mapToGlobal(QPointF(30, 40)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(second, &dbl);
  EXPECT_TRUE(handle.expired());
  EXPECT_EQ(mix().count(), 1);
  // Deferred deletes wait for an event loop, and the test runs none, so they are delivered by
  // hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watch.isNull());
}

// Enter writes the box's frame and plays from 375 frames, or 5 s, before the mix point, whichever
// box it was typed in. The typed 00:12'05 is 12 * 75 + 5 = 905, so playing begins at 530.
TEST_F(SongShapeTest, EveryKeyInAMarkerBoxStopsASetAndEnterPlaysBeforeTheMixPoint) {
  addEntry({0, 3000, 1500});
  addEntry({0, 3000, 1500});
  tSongShape* third = addEntry({0, 3000, 600});
  third->entryMouseDown(5, 30);
  loops.clearStopRequest();
  QTest::keyClick(ui.me1, Qt::Key_Right);  // types nothing
  EXPECT_FALSE(loops.stopRequested());
  QTest::keyClick(ui.me1, Qt::Key_5);
  EXPECT_TRUE(loops.stopRequested());
  EXPECT_TRUE(played.empty());

  ui.me2->setText(QStringLiteral("00:12'05"));
  QTest::keyClick(ui.me2, Qt::Key_Return);
  EXPECT_EQ(third->mixFrame, 905);
  EXPECT_THAT(played, ElementsAre(Pair(2, 905 - 375)));

  played.clear();
  // Set directly to give round numbers: playing starts at 600 - 375 = 225, which lies before the
  // new start mark at 300 and is not held back by it.
  third->mixFrame = 600;
  ui.me1->setText(QStringLiteral("00:04'  "));  // blanks read as 0
  QTest::keyClick(ui.me1, Qt::Key_Enter);
  EXPECT_EQ(third->startFrame, 300);
  EXPECT_THAT(played, ElementsAre(Pair(2, 225)));
}

// The first entry's mix typed as 30 s puts the second at x 30. The set then lasts those 30 s plus
// the second's 40 s up to its own mix point, shown as 001:10.
TEST_F(SongShapeTest, EnterRelaysTheTimelineWithTheTypedMark) {
  addEntry({0, 3000, 1500});
  tSongShape* second = addEntry({0, 3000, 3000});
  mix().entry(0)->entryMouseDown(5, 30);
  ui.me2->setText(QStringLiteral("00:30'00"));
  QTest::keyClick(ui.me2, Qt::Key_Return);
  EXPECT_EQ(second->x(), 30);
  EXPECT_EQ(ui.lSetLen->text(), "001:10");
}

TEST_F(SongShapeTest, AMarkerBoxWritesNothingWithoutALiveBinding) {
  // Before any selection: nothing written, nothing played.
  tSongShape* e = addEntry({0, 3000, 1500});
  ui.me3->setText(QStringLiteral("00:01'00"));
  QTest::keyClick(ui.me3, Qt::Key_Return);
  EXPECT_EQ(e->endFrame, 3000);
  EXPECT_TRUE(played.empty());

  // Bound to an entry that has since left the set.
  tSongShape* second = addEntry({0, 3000, 1500});
  second->entryMouseDown(5, 30);
  mix().Remove(1);
  ui.me3->setText(QStringLiteral("00:01'00"));
  QTest::keyClick(ui.me3, Qt::Key_Return);
  // Removing the entry must clear the binding, or Enter would write through a pointer into a
  // deleted entry.
  EXPECT_EQ(mix().boundField(tSetMix::kMarkEnd), nullptr);
  EXPECT_EQ(e->endFrame, 3000);
}

TEST_F(SongShapeTest, PaintsTheBoxTheMarksAndTheEnvelope) {
  tSongShape* e = addEntry({750, 3000, 3000, 4500});  // 60 pixels wide
  QImage image(e->size(), QImage::Format_RGB32);
  // Yellow is used by none of the parts checked, so a pixel left unpainted cannot pass for one.
  image.fill(Qt::yellow);
  e->render(&image);
  const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
  EXPECT_EQ(at(0, 10), QColor(Qt::black)) << "the box's frame";
  EXPECT_EQ(at(59, 67), QColor(Qt::black));
  EXPECT_EQ(at(5, 50), QColor(Qt::white)) << "filled white";
  EXPECT_EQ(at(39, 2), QColor(Qt::red)) << "the end mark at end div 75 - 1";
  EXPECT_EQ(at(39, 75), QColor(Qt::red)) << "down to the full height";
  EXPECT_EQ(at(10, 2), QColor(Qt::blue)) << "the start mark";
  EXPECT_EQ(at(30, 25), QColor(128, 128, 128)) << "the first rule";
  EXPECT_EQ(at(30, 41), QColor(128, 128, 128)) << "the second rule";
  EXPECT_EQ(at(17, 42), QColor(0, 0, 255)) << "the envelope line at level 25 runs at top + 2";
}

}  // namespace
}  // namespace korbix::test
