#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTest>

#include "deck_fixture.h"
#include "runtime/ticker.h"

namespace korbix::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

MouseArgs press(MouseButton button, unsigned shift, int x = 0) {
  MouseArgs args;
  args.button = button;
  args.shift.flags = shift;
  args.x = x;
  return args;
}
MouseArgs left(int x) {
  return press(MouseButton::Left, ShiftState::Left, x);
}

class DeckControlsTest : public DeckFixture {
 protected:
  void start() {
    DeckFixture::start();
    dialogs.clear();  // the start-up's own boxes
    cd1->clearLog();
    cd2->clearLog();
  }
};

TEST_F(DeckControlsTest, PlayStartsTheSelectedTrackAndDoesNothingWithoutASelection) {
  start();
  QTest::mouseClick(ui.sb1, Qt::LeftButton);
  EXPECT_THAT(cd1->commands(), IsEmpty());

  ui.lbCD1->setCurrentRow(2);
  QTest::mouseClick(ui.sb1, Qt::LeftButton);
  ui.ListBox2->setCurrentRow(1);
  emit ui.ListBox2->doubleClicked();
  EXPECT_THAT(cd1->commands(), ElementsAre("play 0x00000003 0x00000000"));
  EXPECT_THAT(cd2->commands(), ElementsAre("play 0x00000002 0x00000000"));
}

TEST_F(DeckControlsTest, PauseAndStopGoToTheirDecksDrive) {
  start();
  cd2->setMode(kModePlay);
  QTest::mouseClick(ui.SpeedButton2, Qt::LeftButton);  // "II" of CD2
  QTest::mouseClick(ui.SpeedButton3, Qt::LeftButton);  // "ST" of CD2
  EXPECT_THAT(cd2->commands(), ElementsAre("pause", "stop"));
  // A stopped (or paused) drive resumes on "II"; "ST" sends nothing to a drive that does not play.
  QTest::mouseClick(ui.sb2, Qt::LeftButton);
  QTest::mouseClick(ui.sb3, Qt::LeftButton);
  EXPECT_THAT(cd1->commands(), ElementsAre("play 0x00000000 0x00000000"));
}

TEST_F(DeckControlsTest, OnlyExactlyShiftWithTheLeftButtonClosesTheDoor) {
  start();
  using S = ShiftState;
  struct Case {
    const char* name;
    MouseButton button;
    unsigned shift;
    const char* command;
  };
  const Case cases[] = {
      {"shift and left", MouseButton::Left, S::Shift | S::Left, "door close"},
      {"left", MouseButton::Left, S::Left, "door open"},
      {"right", MouseButton::Right, S::Right, "door open"},
      {"middle", MouseButton::Middle, S::Middle, "door open"},
      {"shift and right", MouseButton::Right, S::Shift | S::Right, "door open"},
      {"shift, ctrl and left", MouseButton::Left, S::Shift | S::Ctrl | S::Left, "door open"},
      {"shift, alt and left", MouseButton::Left, S::Shift | S::Alt | S::Left, "door open"},
      {"shift and left, second press of a double-click", MouseButton::Left, S::Shift | S::Left | S::Double,
       "door open"},
  };
  for (const Case& c : cases) {
    cd2->clearLog();
    controls().sb4MouseDown(ui.SpeedButton4, press(c.button, c.shift));
    EXPECT_THAT(cd2->commands(), ElementsAre(c.command)) << c.name;
  }

  // The real press reaches the rule with its shift state.
  QTest::mousePress(ui.sb4, Qt::LeftButton, Qt::ShiftModifier);
  QTest::mousePress(ui.sb4, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_THAT(cd1->commands(), ElementsAre("door close", "door open"));
}

// CD1 holds track 5 of four minutes, stopped at its start: the thumb sits at 50.
class ThumbDragTest : public DeckControlsTest {
 protected:
  void SetUp() override {
    cd1->setTracks({msf(1, 0, 0), msf(1, 0, 0), msf(1, 0, 0), msf(1, 0, 0), msf(4, 0, 0)});
    cd1->setCurrentTrack(5);
    cd1->setPosition(tmsf(5, 0, 0, 0));
    start();
    ASSERT_EQ(thumb()->x(), 50);
    ASSERT_EQ(deck(0).trackLenFrames, 18000);
  }
  Label* thumb() { return ui.Label7; }
  // A move that puts the thumb's left edge at `newLeft` when it was grabbed at x 4.
  MouseArgs moveTo(int newLeft) { return left(newLeft - thumb()->x() + 4); }
};

TEST_F(ThumbDragTest, DraggingShowsTheTimeUnderTheThumbAndTheReleasePlaysFromThereToTheTrackEnd) {
  QTest::mousePress(thumb(), Qt::LeftButton, {}, QPoint(4, 6));
  QTest::mouseMove(thumb(), QPoint(4 + 173, 6));  // left edge 50 + 173 = 223
  EXPECT_EQ(thumb()->x(), 223);
  EXPECT_EQ(ui.Edit1->text(), "02:02'34");  // 174 * 18000 div 341 = 9184 frames

  // The refresh leaves a dragged thumb and its time alone.
  tick(2);
  EXPECT_EQ(thumb()->x(), 223);
  EXPECT_EQ(ui.Edit1->text(), "02:02'34");

  QTest::mouseRelease(thumb(), Qt::LeftButton, {}, QPoint(4, 6));
  // From track 5 at 2:02'34 (bytes 5, 2, 2, 34) to track 5 at 4:00'00.
  EXPECT_THAT(cd1->commands(), ElementsAre("play 0x22020205 0x00000405"));
  EXPECT_FALSE(deck(0).dragging);
  EXPECT_EQ(deck(0).dragX, 0);
}

TEST_F(ThumbDragTest, TheThumbStaysInsideTheBarsLimits) {
  struct Step {
    int newLeft;
    int thumbLeft;  // where the thumb then is
    const char* text;
  };
  const Step steps[] = {
      {223, 223, "02:02'34"}, {400, 223, "02:02'34"},  // past the right limit: the thumb stays where it was
      {390, 390, "04:00'00"},                          // the right limit is the track's end
      {391, 390, "04:00'00"}, {49, 49, "00:00'00"},    // the left limit is the track's start
      {48, 49, "00:00'00"},   {-300, 49, "00:00'00"},
  };
  controls().Label7MouseDown(thumb(), left(4));
  for (const Step& s : steps) {
    controls().Label7MouseMove(thumb(), moveTo(s.newLeft));
    EXPECT_EQ(thumb()->x(), s.thumbLeft) << s.newLeft;
    EXPECT_EQ(ui.Edit1->text(), s.text) << s.newLeft;
  }
  controls().Label7MouseMove(thumb(), moveTo(390));
  controls().Label7MouseMove(thumb(), moveTo(500));
  controls().Label7MouseUp(thumb(), left(4));
  // At the right limit: from the track's end to the track's end.
  EXPECT_THAT(cd1->commands(), ElementsAre("play 0x00000405 0x00000405"));
}

TEST_F(ThumbDragTest, AClickWithoutMovePlaysFromTheLastShownTime) {
  cd1->setPosition(tmsf(5, 1, 30, 0));
  tick();
  controls().Label7MouseDown(thumb(), left(3));
  controls().Label7MouseUp(thumb(), left(3));
  EXPECT_THAT(cd1->commands(), ElementsAre("play 0x001E0105 0x00000405"));
}

TEST_F(ThumbDragTest, APressOnTheThumbsLeftmostPixelStartsADragToo) {
  controls().Label7MouseDown(thumb(), left(0));
  controls().Label7MouseMove(thumb(), left(173));
  EXPECT_EQ(thumb()->x(), 223);
  controls().Label7MouseUp(thumb(), left(173));
  EXPECT_THAT(cd1->commands(), ElementsAre("play 0x22020205 0x00000405"));
}

TEST_F(ThumbDragTest, ARightPressStopsAPlayingDriveAndStartsNoDrag) {
  controls().Label7MouseDown(thumb(), press(MouseButton::Right, ShiftState::Right, 4));
  EXPECT_THAT(cd1->commands(), IsEmpty());  // a stopped drive is left alone

  cd1->setMode(kModePlay);
  QTest::mousePress(thumb(), Qt::RightButton, {}, QPoint(4, 6));
  QTest::mouseMove(thumb(), QPoint(100, 6));
  QTest::mouseRelease(thumb(), Qt::RightButton, {}, QPoint(100, 6));
  EXPECT_THAT(cd1->commands(), ElementsAre("stop"));
  EXPECT_EQ(thumb()->x(), 50);
}

TEST_F(ThumbDragTest, ATimeThatCannotBeReadIsReportedAndNothingPlays) {
  controls().Label7MouseDown(thumb(), left(4));
  ui.Edit1->setText("0x:00'00");
  controls().Label7MouseUp(thumb(), left(4));
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown().back().text, "'0x' is not a valid integer value");
  EXPECT_EQ(dialogs.shown().back().icon, DialogIcon::Error);
  EXPECT_THAT(cd1->commands(), IsEmpty());
  EXPECT_FALSE(deck(0).dragging);
}

TEST_F(DeckControlsTest, TheDiskTitleShowsTheIdentityOrNotReadyAndSwitchesTheTimer) {
  cd2->setMode(kModeNotReady);
  start();
  ASSERT_TRUE(timer1.enabled());

  QTest::mouseClick(ui.Label13, Qt::LeftButton);
  EXPECT_EQ(ui.Label13->text(), "NOT READY");
  EXPECT_FALSE(timer1.enabled());
  tick(3);  // no refresh writes the disc name back while the timer is off
  EXPECT_EQ(ui.Label13->text(), "NOT READY");

  cd2->setMode(kModeStop);
  QTest::mouseClick(ui.Label13, Qt::LeftButton);
  EXPECT_EQ(ui.Label13->text(), "0002-0002");
  EXPECT_TRUE(timer1.enabled());

  QTest::mouseClick(ui.Label12, Qt::LeftButton);
  EXPECT_EQ(ui.Label12->text(), "0001-0001");
  EXPECT_FALSE(timer1.enabled());
}

// ---- the timing probe

class ProbeTest : public DeckControlsTest {
 protected:
  /// Feeds the frames fields of successive position reads (-1: a read that fails) to `cd`; once
  /// they run out the probe is ended by a second press of "CD-t". Records panel 1 after each pass.
  void script(ScriptedCdDevice* cd, std::vector<int> frames) {
    frames_ = std::move(frames);
    cd->setPositionSource([this]() -> std::optional<uint32_t> {
      const int f = next_ < frames_.size() ? frames_[next_] : 0;
      ++next_;
      if (f < 0) return std::nullopt;
      return tmsf(1, 0, 0, static_cast<uint32_t>(f));
    });
    pump.setOnPass([this] {
      panel0.push_back(ui.StatusBar->panelText(0));
      panel1.push_back(ui.StatusBar->panelText(1));
      if (next_ >= frames_.size() && loops.probing()) secondPress();
    });
  }
  void secondPress() { controls().pipsMouseDown(ui.pips, press(MouseButton::Left, ShiftState::Left)); }

  void expectProbeEnded() {
    EXPECT_FALSE(loops.probing());
    EXPECT_TRUE(timer1.enabled());
    EXPECT_EQ(ui.StatusBar->panelText(0), "");
    EXPECT_EQ(ui.StatusBar->panelText(1), "");
    EXPECT_FALSE(loops.loopRunning());
  }

  std::vector<int> frames_;
  size_t next_ = 0;
  std::vector<QString> panel0;
  std::vector<QString> panel1;
};

TEST_F(ProbeTest, ShowsHowFarThePositionMovedBetweenPollsNewestFirst) {
  start();
  ui.StatusBar->setPanelText(1, "");
  script(cd1, {70, 5, 20, -1, 30});
  QTest::mousePress(ui.pips, Qt::LeftButton);

  EXPECT_THAT(panel0, Each(QString("CD0")));
  // 70; 5 after 70 wrapped into the next second: 5 + 75 - 70 = 10; then 15; a failed read counts
  // as 255, and the good read after it as 30 + 75 - 255.
  EXPECT_THAT(panel1, ElementsAre("70", "1070", "151070", "235151070", "-150235151070"));
  expectProbeEnded();
  EXPECT_EQ(cd2->calls("position"), 0);
}

TEST_F(ProbeTest, APlainRightPressProbesCD2) {
  start();
  script(cd2, {1, 2});
  cd1->clearLog();
  controls().pipsMouseDown(ui.pips, press(MouseButton::Right, ShiftState::Right));
  EXPECT_THAT(panel0, Each(QString("CD1")));
  EXPECT_EQ(cd2->calls("position"), 2);
  EXPECT_EQ(cd1->calls("position"), 0);
  expectProbeEnded();

  // With a key held the right button probes CD1.
  next_ = 0;
  panel0.clear();
  script(cd1, {1});
  controls().pipsMouseDown(ui.pips, press(MouseButton::Right, ShiftState::Right | ShiftState::Ctrl));
  EXPECT_THAT(panel0, Each(QString("CD0")));
}

TEST_F(ProbeTest, PanelOneNeverHoldsMoreThanEightyCharacters) {
  start();
  std::vector<int> frames;
  for (int i = 0; i < 60; ++i) frames.push_back((i * 37) % 75);
  script(cd1, frames);
  controls().pipsMouseDown(ui.pips, left(0));
  ASSERT_EQ(panel1.size(), 60u);
  for (const QString& text : panel1) EXPECT_LE(text.size(), 80);
  EXPECT_EQ(panel1.back().size(), 80);
  EXPECT_TRUE(panel1.back().startsWith("37"));  // the newest reading stands at the left
  expectProbeEnded();
}

TEST_F(ProbeTest, AStopRequestEndsTheProbeAndTheNextPressStartsANewOne) {
  start();
  int passes = 0;
  cd1->setPosition(tmsf(1, 0, 0, 3));
  pump.setOnPass([&] {
    if (++passes == 2500) loops.requestStop();
  });
  controls().pipsMouseDown(ui.pips, left(0));
  EXPECT_EQ(passes, 2500);
  expectProbeEnded();
  EXPECT_EQ(timer1.ticks(), 0);  // no deck was refreshed during the probe's 2.5 s

  // The stop request is still up; a new probe lowers it, runs, and ends on a second press.
  ASSERT_TRUE(loops.stopRequested());
  passes = 0;
  pump.setOnPass([&] {
    if (++passes == 4) secondPress();
  });
  controls().pipsMouseDown(ui.pips, left(0));
  EXPECT_EQ(passes, 4);
  EXPECT_FALSE(loops.stopRequested());
  expectProbeEnded();
}

TEST_F(ProbeTest, InsideAnotherLongLoopAPendingStopRequestStillEndsIt) {
  start();
  const CountedScope outer = loops.enterLoop();  // a set player whose stop button was just pressed
  loops.requestStop();
  int passes = 0;
  pump.setOnPass([&] { ++passes; });
  controls().pipsMouseDown(ui.pips, left(0));
  EXPECT_EQ(passes, 0);
  EXPECT_TRUE(loops.stopRequested());  // left for the outer loop to see
  EXPECT_FALSE(loops.probing());
}

TEST_F(ProbeTest, TheTimerRunsAfterTheProbeEvenIfTheDiskTitleHadStoppedIt) {
  start();
  QTest::mouseClick(ui.Label12, Qt::LeftButton);
  ASSERT_FALSE(timer1.enabled());
  script(cd1, {1, 2, 3});
  controls().pipsMouseDown(ui.pips, left(0));
  expectProbeEnded();
}

}  // namespace
}  // namespace korbix::test
