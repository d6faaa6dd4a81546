// The marker boxes, which show the selected entry's marks, and the drag that adds a deck's track.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QTest>
#include <functional>
#include <tuple>

#include "deck_fixture.h"
#include "device/time_values.h"
#include "library/code_page.h"
#include "set_fixture.h"

namespace korbix::test {
namespace {

constexpr unsigned kShiftLeft = ShiftState::Shift | ShiftState::Left;
const QString kEmptyBox = QStringLiteral("  :  '  ");

QString timeText(int32_t frames) {
  return msfToText(framesToMSF(frames));
}

class MarkerBoxesTest : public SetFixture {
 protected:
  /// The boxes and the track name show `e`'s marks, and Enter writes into `e`.
  void expectShows(const tSongShape& e) {
    EXPECT_EQ(ui.lMETrack->text(), e.trackName);
    EXPECT_EQ(ui.me1->displayText(), timeText(e.startFrame));
    EXPECT_EQ(ui.me2->displayText(), timeText(e.mixFrame));
    EXPECT_EQ(ui.me3->displayText(), timeText(e.endFrame));
    EXPECT_EQ(mix().boundField(tSetMix::kMarkMix), &e.mixFrame);
  }

  /// The boxes are empty and bound to nothing: Enter writes nothing and plays nothing.
  void expectEmpty() {
    EXPECT_EQ(ui.lMETrack->text(), "");
    for (const QLineEdit* box : {ui.me1, ui.me2, ui.me3}) EXPECT_EQ(box->displayText(), kEmptyBox);
    for (int marker : {tSetMix::kMarkStart, tSetMix::kMarkMix, tSetMix::kMarkEnd})
      EXPECT_EQ(mix().boundField(marker), nullptr);
    played.clear();
    ui.me2->setText(QStringLiteral("00:12'00"));
    QTest::keyClick(ui.me2, Qt::Key_Return);
    EXPECT_TRUE(played.empty());
  }
};

TEST_F(MarkerBoxesTest, ADragInTheBodyShowsThePreviousEntrysMixPointAsItNowIs) {
  tSongShape* first = addEntry({0, 3000, 2250, 3000}, QStringLiteral("first"));  // mix at 30 s
  tSongShape* second = addEntry({0, 3000, 3000}, QStringLiteral("second"));
  second->entryMouseDown(5, 30);
  ASSERT_EQ(second->editMode, emPrevMix);
  second->entryMouseMove(5, 30, ShiftState{kShiftLeft});
  second->entryMouseMove(3, 30, ShiftState{kShiftLeft});  // two seconds earlier
  ASSERT_EQ(first->mixFrame, 2100);
  expectShows(*first);
  EXPECT_EQ(ui.me2->displayText(), "00:28'00");
  second->entryMouseUp();
  expectShows(*first);
}

TEST_F(MarkerBoxesTest, AfterClearOrLoadTheBoxesShowNothingOfTheEntriesThatWent) {
  struct Case {
    const char* button;
    SpeedButton* WindowControls::*control;
  };
  const Case cases[] = {{"C", &WindowControls::sbSetClear}, {"L", &WindowControls::sbSetLoad}};
  ui.eSetName->setText(QStringLiteral("party"));
  addEntry({0, 750, 750}, QStringLiteral("kept"));
  mix().saveSet(QStringLiteral("party.cds"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    mix().clearSet();
    addEntry({0, 3000, 1500}, QStringLiteral("first"));
    tSongShape* second = addEntry({750, 3000, 2250}, QStringLiteral("second"));
    second->entryMouseDown(5, 30);
    expectShows(*second);
    dialogs.answer(DialogAnswer::Yes);
    (ui.*c.control)->click();
    expectEmpty();
  }
  ASSERT_EQ(mix().count(), 1) << "the load brought the saved set";
  EXPECT_EQ(mix().entry(0)->endFrame, 750) << "Enter wrote nothing into it";
}

TEST_F(MarkerBoxesTest, APressOnTheSetListShowsTheEntryOfItsLineAndBelowTheLinesNone) {
  addEntry({0, 3000, 1500}, QStringLiteral("first"));
  tSongShape* second = addEntry({750, 3000, 2250}, QStringLiteral("second"));
  mix().entry(0)->entryMouseDown(5, 30);
  standIn.show();
  const QRect line1 = ui.lbSet->visualItemRect(ui.lbSet->item(1));
  editor().lbSetMouseDown(
      {MouseButton::Left, ShiftState{ShiftState::Left}, line1.center().x(), line1.center().y()});
  expectShows(*second);
  editor().lbSetMouseDown(
      {MouseButton::Left, ShiftState{ShiftState::Left}, 5, ui.lbSet->viewport()->height() - 2});
  EXPECT_EQ(mix().selectedIndex(), -1);
  expectEmpty();

  // Deleting the entry the boxes show empties them too.
  second->entryMouseDown(5, 30);
  ui.Delete2->trigger();
  expectEmpty();
}

// ---- dragging a deck's track onto the set list

/// The decks with the set and its editor beside them, as in the window: the set's disk names from
/// the decks' (empty) catalog.
class TrackDragTest : public DeckFixture {
 protected:
  void SetUp() override {
    // CD1 plays its third track; its list follows it once the user has left it alone.
    cd1->setMode(kModePlay);
    cd1->setCurrentTrack(3);
    cd1->setPosition(tmsf(3, 0, 10, 0));
    start();
    editor = std::make_unique<SetEditor>(setEditorContext(ui, set, decks, dialogs, loops, nullptr));
    set = std::make_unique<tSetMix>(
        setMixContext(ui, decks, CodePage::windows1251(), dialogs, &catalog, nullptr, rescueDirectory));
    standIn.show();
    ui.pcGlobal->setCurrentWidget(ui.CDPlayer);
    QCoreApplication::processEvents();
    tick(7);
  }

  /// Presses line `row` of CD1's list and moves the pointer away with the button held: a drag
  /// starts. `onTheWay` runs while the pointer travels, then the drag ends with a drop on the set list.
  void dragLine(int row, const std::function<void()>& onTheWay) {
    ListBox* list = ui.lbCD1;
    list->setDragLoop([this, &onTheWay](QDrag& drag) {
      onTheWay();
      // The pointer enters the set list, and the button is let go there.
      QWidget* target = ui.lbSet->viewport();
      QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &enter);
      QDropEvent drop(QPointF(20, 20), Qt::CopyAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(target, &drop);
    });
    const QPoint at = list->visualItemRect(list->item(row)).center();
    const QPoint away = at + QPoint(0, 3 * QApplication::startDragDistance());
    for (const auto& [type, point, button] : {std::tuple{QEvent::MouseButtonPress, at, Qt::LeftButton},
                                              std::tuple{QEvent::MouseMove, away, Qt::NoButton}}) {
      QMouseEvent event(type, QPointF(point), QPointF(list->viewport()->mapToGlobal(point)), button,
                        Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(list->viewport(), &event);
    }
  }

  std::unique_ptr<tSetMix> set;
  std::unique_ptr<SetEditor> editor;
};

TEST_F(TrackDragTest, ADragAddsTheLineItStartedOnWhateverTheRefreshDoesToTheSelection) {
  ASSERT_EQ(selectedLine(ui.lbCD1), 2) << "the list follows the playing track";
  struct Case {
    int64_t ms;  // how long the pointer is on its way
    int row;
  };
  const Case cases[] = {{300, 0}, {1500, 0}, {2500, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    set->clearSet();
    int selectedOnArrival = -1;
    dragLine(c.row, [&] {
      advance(c.ms);
      selectedOnArrival = selectedLine(ui.lbCD1);
    });
    ASSERT_EQ(set->count(), 1);
    EXPECT_EQ(set->entry(0)->trackNo, c.row + 1);
    EXPECT_EQ(set->entry(0)->trackName, ui.lbCD1->lineText(c.row));
    EXPECT_EQ(set->entry(0)->lengthFrames, msfToFrames(ui.lbCD1->lineValue(c.row)));
    if (c.ms >= 1000) {
      EXPECT_EQ(selectedOnArrival, 2) << "a tick during the drag moved the selection";
    }
  }
}

TEST_F(TrackDragTest, ADragWhoseListGetsAnotherDiscOnTheWayAddsNothing) {
  set->clearSet();
  dragLine(0, [this] {
    cd1->setMediaPresent(false);
    tick();
    cd1->setMediaPresent(true);
    cd1->setIdentity("196611");
    tick();
    EXPECT_EQ(ui.lbCD1->count(), 3) << "the other disc's lines";
  });
  EXPECT_EQ(set->count(), 0);
}

}  // namespace
}  // namespace korbix::test
