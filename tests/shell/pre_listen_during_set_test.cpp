// A pre-listen while the set plays: the DJ picks the next transition, in the set list's popup menu,
// in an entry's popup menu on the timeline or with Shift+F9, and hears it on the headphones while
// the set plays on to its end on the drives, which the pre-listen never touches. Without headphones
// none of the three offers or does anything.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <functional>
#include <memory>

#include "engine/audio_engine.h"
#include "playback/set_player.h"
#include "playback/transition_preview.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "shell/main_form.h"
#include "window_player_fixture.h"

namespace korbix::test {
namespace {

const QString kPreListening = QStringLiteral("Pre-listening on the headphones");

class PreListenDuringSetTest : public WindowPlayerFixture {
 protected:
  void startWindow(bool headphones) {
    if (headphones) {
      transition = std::make_unique<TransitionPreview>(
          previewEngine, [this](const std::string& diskId, QString& whyNot) -> std::unique_ptr<DiscSource> {
            ++opened;
            for (const FakeDisc* disc : {&discA, &discB}) {
              if (disc->diskId() == diskId) return std::make_unique<FakeDisc>(*disc);
            }
            whyNot = QStringLiteral("no such disc here");
            return nullptr;
          });
      preview = transition.get();
    }
    cd1->insertDisc(discA);
    cd2->insertDisc(discB);
    start();
    QApplication::setActiveWindow(form.get());
    // Three entries, their mix points 20 s apart: the second's transition into the third is the one
    // pre-listened.
    addEntry(discA, 1, 0, 1875, 1500, flat(discA, 1));
    addEntry(discB, 2, 750, 2625, 2250, flat(discB, 2));
    addEntry(discA, 2, 0, 1500, 1500, flat(discA, 2));
  }

  void TearDown() override {
    dismantle();
    transition.reset();
  }

  /// Plays the set from its first line, and `during` once it has played for five seconds.
  void playSetAnd(const std::function<void()>& during) {
    ui.lbSet->setCurrentRow(0);
    int64_t startedAt = -1;
    bool done = false;
    recordPanel1();
    recordPasses();
    onPass = [&](const PassRecord& r) {
      if (startedAt < 0) startedAt = r.ms;
      if (done || r.ms - startedAt < 5000) return;
      done = true;
      during();
    };
    doubleClickLine(0);
    ASSERT_TRUE(done) << "the set ended before it had played five seconds";
  }

 public:
  // The ways to a pre-listen of the second line's transition.
  void fromTheSetListsMenu() {
    pickSecondLine();
    ui.pmSet->popup(QPoint(0, 0));  // opening it sets its items
    ASSERT_TRUE(form->PreListen1->isVisible());
    ASSERT_TRUE(form->PreListen1->isEnabled());
    form->PreListen1->trigger();
    ui.pmSet->hide();
  }
  void fromAnEntrysMenuOnTheTimeline() {
    // A right click on the entry: the press picks it, the menu request goes on to the timeline.
    tSongShape* entry = mix().entry(1);
    const QPoint centre = entry->rect().center();
    QTest::mousePress(entry, Qt::RightButton, {}, centre);
    QTest::mouseRelease(entry, Qt::RightButton, {}, centre);
    QContextMenuEvent request(QContextMenuEvent::Mouse, centre, entry->mapToGlobal(centre));
    QApplication::sendEvent(entry, &request);
    ASSERT_TRUE(form->pmTimeline->isVisible());
    ASSERT_EQ(mix().selectedIndex(), 1);
    ASSERT_TRUE(form->PreListen2->isEnabled());
    form->PreListen2->trigger();
    form->pmTimeline->hide();
  }
  void withShiftF9() {
    pickSecondLine();
    ui.lbSet->setFocus();
    QTest::keyClick(ui.lbSet, Qt::Key_F9, Qt::ShiftModifier);
  }

 protected:
  /// The second line picked, as the press that opens a popup menu picks it.
  void pickSecondLine() {
    ui.lbSet->setCurrentRow(1);
    mix().selectEntry(1);
  }

  /// What the pre-listen started from `trigger` must leave alone of the set, looked at as it starts.
  void expectThePreListenAloneFrom(const std::function<void()>& trigger) {
    const size_t cd1Before = commandsFrom(0, 0).size();
    const size_t cd2Before = commandsFrom(1, 0).size();
    trigger();
    EXPECT_FALSE(loops().stopRequested()) << "the set was asked to stop";
    EXPECT_TRUE(player().playing());
    EXPECT_TRUE(transition->playing()) << panel(1).toStdString();
    EXPECT_EQ(panel(1), kPreListening);
    EXPECT_EQ(commandsFrom(0, 0).size(), cd1Before) << "CD1 was told something";
    EXPECT_EQ(commandsFrom(1, 0).size(), cd2Before) << "CD2 was told something";
  }

  AudioEngine previewEngine{DiscReader::Mode::synchronous};
  std::unique_ptr<TransitionPreview> transition;
  int opened = 0;
};

struct PreListenWay {
  const char* name;
  void (PreListenDuringSetTest::*trigger)();
};

void PrintTo(const PreListenWay& w, std::ostream* os) {
  *os << w.name;
}

const PreListenWay kWays[] = {
    {"TheSetListsPopupMenu", &PreListenDuringSetTest::fromTheSetListsMenu},
    {"AnEntrysPopupMenuOnTheTimeline", &PreListenDuringSetTest::fromAnEntrysMenuOnTheTimeline},
    {"ShiftF9", &PreListenDuringSetTest::withShiftF9},
};

class PreListenWayTest : public PreListenDuringSetTest, public ::testing::WithParamInterface<PreListenWay> {};

TEST_P(PreListenWayTest, LeavesTheSetPlayingToItsEnd) {
  startWindow(true);
  playSetAnd([&] { expectThePreListenAloneFrom([&] { (this->*GetParam().trigger)(); }); });
  EXPECT_GE(opened, 1) << "the pre-listen's discs are opened apart from the drives";
  EXPECT_EQ(panel(1), kDone) << "the set did not play to its end";
  // The second entry started on its drive at its mix point, and played its span up to its end mark.
  EXPECT_GE(findText(QStringLiteral("playStart accuracy=0")), 0);
  const std::vector<std::string> cd2 = commandsFrom(1, 0);
  EXPECT_NE(std::find(cd2.begin(), cd2.end(), play(at(2, 750), at(2, 2625))), cd2.end());
}

INSTANTIATE_TEST_SUITE_P(Ways, PreListenWayTest, ::testing::ValuesIn(kWays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreListenDuringSetTest, WithoutHeadphonesNothingOffersOrPlaysAPreListen) {
  startWindow(false);
  pickSecondLine();
  ui.pmSet->popup(QPoint(0, 0));
  EXPECT_FALSE(form->PreListen1->isVisible());
  ui.pmSet->hide();
  loops().clearStopRequest();
  ui.lbSet->setFocus();
  QTest::keyClick(ui.lbSet, Qt::Key_F9, Qt::ShiftModifier);
  EXPECT_FALSE(loops().stopRequested());
  EXPECT_FALSE(player().playing());
  EXPECT_EQ(commandsFrom(0, 0), (std::vector<std::string>{"open"})) << "nothing played on CD1";
  EXPECT_EQ(commandsFrom(1, 0), (std::vector<std::string>{"open"})) << "nothing played on CD2";
}

}  // namespace
}  // namespace korbix::test
