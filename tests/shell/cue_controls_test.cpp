// The headphone cue's controls in the window: there only when an output plays the cue bus; each
// deck's "CUE" sends that deck, the two sliders set the blend and the level.

#include "shell/cue_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSlider>
#include <QTest>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "support/form_fixture.h"
#include "support/test_discs.h"
#include "widgets/controls.h"

namespace korbix::test {
namespace {

// Opens the window with or without a cue bus, works the cue widgets as a user would, and reads the
// effect back from the engine, either as send flags or as rendered samples. The engine reaches the
// window only through cueBus, which start() sets before the form is built. No sound device is
// involved in the level test, which calls render itself and looks at the buffer.
class CueControlsTest : public FormFixture {
 protected:
  void start(bool withCue) {
    if (withCue) cueBus = &engine;
    addEmptyDrives();
    ASSERT_TRUE(startForm());
    form->show();
    // Qt gives keyboard focus only within the active window, and the Space key test relies on that
    // focus.
    QApplication::setActiveWindow(form.get());
  }
  // Before the engine, which plays it to its end.
  FakeDisc disc{TocBuilder::seconds({60}), constantSamples(16384, 16384)};  // 0.5 on both sides
  AudioEngine engine{DiscReader::Mode::synchronous};
};

TEST_F(CueControlsTest, WithoutACueOutputTheWindowHasNoCueControls) {
  start(false);
  EXPECT_EQ(form->cue, nullptr);
  // Searching by object name also catches a widget that was created although form->cue is null.
  EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("sbCue1")), nullptr);
  EXPECT_EQ(form->findChild<QWidget*>(QStringLiteral("tbCueLevel")), nullptr);
}

TEST_F(CueControlsTest, EachDecksToggleSendsThatDeckAlone) {
  start(true);
  ASSERT_NE(form->cue, nullptr);
  form->pcGlobal->setCurrentWidget(form->CDPlayer);
  struct Step {
    int toggle;
    std::array<bool, 2> sends;
  };
  // The clicks add up, and each pair is the state expected after its click: deck 0 on, deck 1 on,
  // deck 0 off, deck 1 off. Both sends end up off, so the Space press that follows must turn deck
  // 1 on.
  const Step steps[] = {{0, {true, false}}, {1, {true, true}}, {0, {false, true}}, {1, {false, false}}};
  for (const Step& s : steps) {
    QTest::mouseClick(form->cue->toggles[s.toggle], Qt::LeftButton);
    EXPECT_EQ(engine.cueSend(0), s.sends[0]);
    EXPECT_EQ(engine.cueSend(1), s.sends[1]);
    EXPECT_EQ(form->cue->toggles[0]->isChecked(), s.sends[0]);
  }
  // Space on a focused toggle works it as the click does.
  form->cue->toggles[1]->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form->cue->toggles[1], Qt::Key_Space);
  EXPECT_TRUE(engine.cueSend(1));
}

TEST_F(CueControlsTest, TheSlidersSetTheBlendAndTheLevelOfTheCueBus) {
  start(true);
  engine.setSource(0, &disc);
  // With the master silent, whatever is heard on the cue bus comes from the deck's send, so blend
  // 100 must give 0.
  engine.setVolumeWord(0, 0);  // CD1 shut on the master
  engine.setCueSend(0, true);
  const SampleFrames aMinute(60 * kSampleRate);
  engine.play(0, SampleFrames(0), aMinute, aMinute);
  // The expected value is 0.5 × (1 − blend/100) × level/100. Blend 50 at level 80 gives 0.5 × 0.5
  // × 0.8 = 0.2.
  const struct {
    int blend;
    int level;
    float heard;
  } cases[] = {{0, 100, 0.5f}, {0, 50, 0.25f}, {100, 100, 0.0f}, {50, 80, 0.2f}};
  // Two samples per frame, for 2048 stereo frames.
  std::vector<float> master(2 * 2048);
  std::vector<float> cue(2 * 2048);
  for (const auto& c : cases) {
    form->cue->blend->setValue(c.blend);
    form->cue->level->setValue(c.level);
    engine.render(master.data(), cue.data(), 2048);
    EXPECT_NEAR(cue.back(), c.heard, 1e-5f) << c.blend << " " << c.level;
  }
}

TEST_F(CueControlsTest, TheControlsHideNoneOfTheWindowsOwn) {
  start(true);
  const QList<QWidget*> cueWidgets = {form->cue->toggles[0], form->cue->toggles[1], form->cue->blend,
                                      form->cue->level, form->cue->caption};
  for (QWidget* mine : cueWidgets) {
    // Both rectangles are mapped to the form's coordinates, so they can be compared directly.
    const QRect at(mine->mapTo(form.get(), QPoint(0, 0)), mine->size());
    for (QWidget* other : form->findChildren<QWidget*>()) {
      if (cueWidgets.contains(other) || !other->isVisible() || other->isAncestorOf(mine) ||
          other == form->StatusBar)
        continue;
      // Only siblings are compared. QRect does not count touching edges as overlap: a widget 10
      // wide at x = 0 covers 0 to 9, so a neighbour at 10 passes.
      if (other->parentWidget() != mine->parentWidget()) continue;
      const QRect theirs(other->mapTo(form.get(), QPoint(0, 0)), other->size());
      EXPECT_FALSE(at.intersects(theirs))
          << mine->objectName().toStdString() << " covers " << other->objectName().toStdString();
    }
  }
}

}  // namespace
}  // namespace korbix::test
