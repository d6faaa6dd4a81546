// A deck's tempo fader on a virtual drive's engine: what the fader, its range, the reset, the bend
// and key lock ask of the engine, and the fader following a plan the engine plays.

#include "decks/tempo_fader.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSlider>
#include <QWidget>

#include "decks/deck.h"
#include "device/cd_drive.h"
#include "drives/virtual_drive.h"
#include "engine/audio_engine.h"
#include "runtime/sim_clock.h"
#include "scripted_dialogs.h"
#include "widgets/controls.h"

namespace korbix::test {
namespace {

class TempoFaderTest : public ::testing::Test {
 protected:
  TempoFaderTest() {
    deck_.deviceId = drives_.cdOpen(std::make_unique<VirtualDrive>(engine_, 0, "virtual drive 1", clock_));
    controls_.fader = new QSlider(Qt::Horizontal, &row_);
    controls_.percent = new QLabel(&row_);
    controls_.range = new SpeedButton(&row_);
    controls_.keyLock = new SpeedButton(&row_);
    controls_.reset = new SpeedButton(&row_);
    fader_ = std::make_unique<TempoFader>(controls_, drives_, deck_);
  }

  // What the engine plays at once the fader's change is taken up, and what the fader shows of it.
  double engineTempo() {
    fader_->refresh();
    return engine_.tempo(0);
  }
  QString shown() const { return controls_.percent->text(); }

  SimClock clock_;
  ScriptedDialogs dialogs_;
  AudioEngine engine_{DiscReader::Mode::synchronous};
  CDDrive drives_{dialogs_};
  tDeck deck_;
  QWidget row_;
  TempoControls controls_;
  std::unique_ptr<TempoFader> fader_;
};

TEST_F(TempoFaderTest, TheFaderSetsTheEnginesTempoInStepsOfTwoHundredthsOfAPercent) {
  EXPECT_EQ(shown(), "+0.00%");
  controls_.fader->setValue(400);
  EXPECT_DOUBLE_EQ(engineTempo(), 1.08);
  EXPECT_EQ(shown(), "+8.00%");
  controls_.fader->setValue(-1);
  EXPECT_DOUBLE_EQ(engineTempo(), 1.0 - 0.0002);
  EXPECT_EQ(shown(), "-0.02%");
  fader_->stepPages(2);  // a page is 1 %
  EXPECT_NEAR(engineTempo(), 1.0198, 1e-12);
  controls_.reset->click();
  EXPECT_DOUBLE_EQ(engineTempo(), 1.0);
  EXPECT_EQ(shown(), "+0.00%");
}

TEST_F(TempoFaderTest, TheRangeSwitchGoesEightSixteenFiftyAndAFaderBeyondItStandsAtItsEnd) {
  EXPECT_EQ(controls_.range->text(), "8");
  controls_.fader->setValue(controls_.fader->maximum());
  EXPECT_DOUBLE_EQ(engineTempo(), 1.08);
  controls_.range->click();
  EXPECT_EQ(controls_.range->text(), "16");
  fader_->setLevel(0.0);
  EXPECT_DOUBLE_EQ(engineTempo(), 0.84);
  controls_.range->click();
  EXPECT_EQ(controls_.range->text(), "50");
  fader_->setLevel(1.0);
  EXPECT_DOUBLE_EQ(engineTempo(), 1.5);
  controls_.range->click();
  EXPECT_EQ(controls_.range->text(), "8");
  EXPECT_DOUBLE_EQ(engineTempo(), 1.08);
  fader_->setLevel(0.5);
  EXPECT_DOUBLE_EQ(engineTempo(), 1.0);
}

TEST_F(TempoFaderTest, ABendHeldSpeedsUpOrSlowsDownOnTopOfTheFaderAndEndsWithItsRelease) {
  controls_.fader->setValue(100);  // +2 %
  fader_->bend(1);
  EXPECT_DOUBLE_EQ(engineTempo(), 1.06);
  fader_->bend(-1);
  EXPECT_DOUBLE_EQ(engineTempo(), 0.98);
  fader_->bend(0);
  EXPECT_DOUBLE_EQ(engineTempo(), 1.02);
  EXPECT_DOUBLE_EQ(fader_->faderPercent(), 2.0);
}

TEST_F(TempoFaderTest, KeyLockIsTheEnginesOnAndOff) {
  EXPECT_FALSE(engine_.keyLock(0));
  controls_.keyLock->click();
  EXPECT_TRUE(engine_.keyLock(0));
  EXPECT_TRUE(fader_->keyLock());
  controls_.keyLock->click();
  EXPECT_FALSE(engine_.keyLock(0));
}

// A set's transition plans the tempo: the fader shows what the engine plays, and takes over when moved.
TEST_F(TempoFaderTest, TheFaderFollowsAPlannedTempoUntilItIsMoved) {
  engine_.play(0, SampleFrames(0), SampleFrames(44100), SampleFrames(44100), TempoPlan{1.05});
  EXPECT_DOUBLE_EQ(engineTempo(), 1.05);
  EXPECT_EQ(controls_.fader->value(), 250);
  EXPECT_EQ(shown(), "+5.00%");
  controls_.fader->setValue(100);
  EXPECT_DOUBLE_EQ(engineTempo(), 1.02);
  EXPECT_FALSE(engine_.tempoFollowsPlan(0));
}

}  // namespace
}  // namespace korbix::test
