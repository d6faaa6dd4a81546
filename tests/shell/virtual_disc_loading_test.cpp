// Images opened from outside the window (a later `korbix IMAGE` on the same folder): which drive
// takes each, which one plays, and when an image is refused.

#include <gtest/gtest.h>

#include <QDir>

#include "drives/virtual_drive.h"
#include "engine/audio_engine.h"
#include "form_fixture.h"
#include "shell/command_line.h"
#include "shell/drive_setup.h"
#include "shell/virtual_disc_loading.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

// Runs the form on virtual drives that play through the fixture's own engine, and hands images to
// VirtualDiscLoading as a later call of the program would.
class OpenImagesTest : public FormFixture {
 protected:
  void SetUp() override {
    CommandLine line;
    line.virtualDrives = true;
    setup_ = std::make_unique<DriveSetup>(line, engine_, clock);
    // The form's side takes ownership of the drives, while setup_ still reaches the same ones
    // through virtualDrive(): a cdPlay or cdStop sent through the form shows in plays().
    for (auto& drive : setup_->finder().findDrives()) addDrive(std::move(drive));
    ASSERT_TRUE(startForm());
    loading_ = std::make_unique<VirtualDiscLoading>(*form, *setup_);
    dialogs.clear();  // the start-up's own word on the missing backup.cds
  }
  void TearDown() override {
    // Built on the form and on setup_, so it goes before the form closes. The drives need their
    // own reset below because they are inherited: base members would otherwise outlive engine_.
    loading_.reset();
    closeForm();
    // The virtual drives play on this fixture's engine: they go before it does.
    drives.reset();
  }

  /// A one-track image: a WAV file of two seconds in the working directory.
  QString image(const QString& name) const {
    // 44100 frames x 2 seconds x 2 channels = 176400 samples, each of the value 100.
    writeSoundFile(path(name).toStdString(), std::vector<int16_t>(44100 * 2 * 2, 100));
    return path(name);
  }
  VirtualDrive& drive(int deck) const { return *setup_->virtualDrive(deck); }
  bool plays(int deck) const { return drive(deck).mode() == kModePlay; }
  // Gives the last part of the disc's description taken as a path, so "/tmp/x/a.wav" becomes
  // "a.wav". An empty drive gives an empty string, in which find() meets no name.
  std::string discIn(int deck) const {
    const DiscSource* disc = drive(deck).disc();
    return disc == nullptr ? "" : QDir(disc->describe().c_str()).dirName().toStdString();
  }

  // Declared first so that it is destroyed last, after setup_, which was built on it.
  AudioEngine engine_{DiscReader::Mode::synchronous};
  std::unique_ptr<DriveSetup> setup_;
  std::unique_ptr<VirtualDiscLoading> loading_;
};

TEST_F(OpenImagesTest, IntoEmptyDrivesFirstAndTheFirstPlaysWhenNothingElseDoes) {
  // Both images come in one call: a.wav is already playing when the turn of b.wav comes, so b.wav
  // is loaded but not started.
  loading_->openImages({image("a.wav"), image("b.wav")});
  EXPECT_NE(discIn(0).find("a.wav"), std::string::npos);
  EXPECT_NE(discIn(1).find("b.wav"), std::string::npos);
  EXPECT_TRUE(plays(0));
  EXPECT_FALSE(plays(1));
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(OpenImagesTest, BesideAPlayingDeckTheImageGoesIntoTheOtherDriveAndWaits) {
  loading_->openImages({image("a.wav")});
  ASSERT_TRUE(plays(0));
  // With CD1 playing, nothing else starts.
  loading_->openImages({image("b.wav")});
  EXPECT_NE(discIn(1).find("b.wav"), std::string::npos);
  EXPECT_TRUE(plays(0));
  EXPECT_FALSE(plays(1));
  EXPECT_NE(discIn(0).find("a.wav"), std::string::npos) << "the playing disc stays";
}

TEST_F(OpenImagesTest, AnEmptyDriveIsTakenBeforeOneThatHoldsAStoppedDisc) {
  loading_->openImages({image("a.wav")});
  // Leaves a.wav in the first drive, stopped. Taking the first idle drive by number would now push
  // it out, so the test tells empty from merely stopped.
  form->services.drives.cdStop(form->decks[0].deviceId);
  loading_->openImages({image("b.wav")});
  EXPECT_NE(discIn(0).find("a.wav"), std::string::npos) << "the DJ's disc stays where it was";
  EXPECT_NE(discIn(1).find("b.wav"), std::string::npos);
  EXPECT_TRUE(plays(1)) << "nothing played: the new disc does";
}

TEST_F(OpenImagesTest, AStoppedDriveTakesTheImageWhenNoDriveIsEmpty) {
  loading_->openImages({image("a.wav"), image("b.wav")});
  form->services.drives.cdStop(form->decks[0].deviceId);
  // The second image was loaded without playing, so it is started by hand. Now the first drive is
  // stopped but full and the second is busy, which leaves c.wav only the place of a.wav.
  form->services.drives.cdPlay(form->decks[1].deviceId, 1, 0);
  loading_->openImages({image("c.wav")});
  EXPECT_NE(discIn(0).find("c.wav"), std::string::npos);
  EXPECT_FALSE(plays(0)) << "CD2 plays: the new disc waits";
}

TEST_F(OpenImagesTest, WithBothDrivesPlayingTheImageIsRefusedByName) {
  loading_->openImages({image("a.wav"), image("b.wav")});
  form->services.drives.cdPlay(form->decks[1].deviceId, 1, 0);
  ASSERT_TRUE(plays(0) && plays(1));
  loading_->openImages({image("c.wav")});
  ASSERT_EQ(dialogs.texts().size(), 1u);
  // The box gives the bare file name, although image() passed the full path.
  EXPECT_EQ(dialogs.texts()[0].toStdString(), "No drive is idle: both are playing.\nc.wav was not opened.");
  EXPECT_NE(discIn(0).find("a.wav"), std::string::npos);
  EXPECT_NE(discIn(1).find("b.wav"), std::string::npos);
}

TEST_F(OpenImagesTest, AnImageThatCannotBeReadIsRefusedWithItsReasonAndTheDriveStaysEmpty) {
  // The sheet itself is written, but the WAV file it names never is, so the refusal has to name
  // missing.wav. Standing first in the list, it also shows that a failure doesn't end the call:
  // b.wav is still loaded and played, with no second box.
  writeFile(QStringLiteral("broken.cue"),
            "FILE \"missing.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
  loading_->openImages({path(QStringLiteral("broken.cue")), image("b.wav")});
  ASSERT_EQ(dialogs.texts().size(), 1u);
  EXPECT_TRUE(dialogs.texts()[0].contains(QStringLiteral("missing.wav"))) << dialogs.texts()[0].toStdString();
  EXPECT_NE(discIn(0).find("b.wav"), std::string::npos) << "the next image takes the drive left empty";
  EXPECT_TRUE(plays(0));
}

}  // namespace
}  // namespace korbix::test
