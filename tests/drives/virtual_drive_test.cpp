// Virtual drives: the tray takes images in and out, and the shelf puts a wanted disc in by itself.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "demo/demo_discs.h"
#include "discs/disc_image.h"
#include "discs/disc_shelf.h"
#include "drives/shelf_changer.h"
#include "drives/virtual_drive.h"
#include "engine/audio_engine.h"
#include "runtime/sim_clock.h"

namespace korbix::test {
namespace {

// Gives a test a folder of demo discs and one open, empty drive. Members are built in declaration
// order, so engine_ and clock_ must stand above drive_, whose initializer takes them both.
class VirtualDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so the tests can take a valid folder
    // and an open drive as given.
    ASSERT_TRUE(dir_.isValid());
    demo_ = writeDemoDiscs(dir_.path().toStdString());
    ASSERT_TRUE(drive_.open());
  }

  QTemporaryDir dir_;
  DemoDiscs demo_;
  SimClock clock_;
  AudioEngine engine_{DiscReader::Mode::synchronous};
  VirtualDrive drive_{engine_, 0, "virtual drive 1", clock_};
};

TEST_F(VirtualDriveTest, OpeningTheTrayTakesTheDiscOutAndClosingAnEmptyTrayAsksForOne) {
  std::string error;
  ASSERT_TRUE(drive_.loadImage(demo_.cueSheets[0], error)) << error;
  // Comparing with a filled optional also fails on an empty one, so a drive that cannot tell is
  // not taken for either answer.
  EXPECT_EQ(drive_.mediaPresent(), std::optional<bool>(true));

  drive_.setDoor(false);
  EXPECT_EQ(drive_.disc(), nullptr);
  EXPECT_EQ(drive_.mediaPresent(), std::optional<bool>(false));

  int asked = 0;
  // Counts the calls and hands over a different disc than the one taken out; the unique_ptr passes
  // its ownership to the drive.
  drive_.setAskForDisc([&]() -> std::unique_ptr<DiscSource> {
    ++asked;
    return openDiscImage(demo_.cueSheets[1]);
  });
  drive_.setDoor(true);
  EXPECT_EQ(asked, 1);
  ASSERT_NE(drive_.disc(), nullptr);
  EXPECT_EQ(drive_.mediaPresent(), std::optional<bool>(true));

  // A closed drive with a disc does not ask again.
  drive_.setDoor(true);
  EXPECT_EQ(asked, 1);
}

TEST_F(VirtualDriveTest, TellsTheTableOfContentsOfTheImageItHoldsAndNoneWhenEmpty) {
  EXPECT_FALSE(drive_.tableOfContents().has_value());
  std::string error;
  ASSERT_TRUE(drive_.loadImage(demo_.cueSheets[1], error)) << error;
  const std::unique_ptr<DiscSource> image = openDiscImage(demo_.cueSheets[1]);
  ASSERT_NE(image, nullptr);
  const std::optional<DiscToc> toc = drive_.tableOfContents();
  ASSERT_TRUE(toc.has_value());
  EXPECT_EQ(toc->leadOutLba, image->toc().leadOutLba);
  ASSERT_EQ(toc->tracks.size(), image->toc().tracks.size());
  // With more than one track, the loop also compares start positions past the first track.
  ASSERT_GT(toc->tracks.size(), 1u);
  for (size_t i = 0; i < toc->tracks.size(); ++i) {
    EXPECT_EQ(toc->tracks[i].number, image->toc().tracks[i].number);
    EXPECT_EQ(toc->tracks[i].startLba, image->toc().tracks[i].startLba);
  }
  drive_.setDoor(false);
  EXPECT_FALSE(drive_.tableOfContents().has_value());
}

TEST_F(VirtualDriveTest, ACancelledAskLeavesTheTrayClosedAndEmpty) {
  drive_.setDoor(false);
  // A null source stands for the user backing out of the question.
  drive_.setAskForDisc([] { return std::unique_ptr<DiscSource>(); });
  drive_.setDoor(true);
  EXPECT_EQ(drive_.disc(), nullptr);
  EXPECT_EQ(drive_.mediaPresent(), std::optional<bool>(false));
}

TEST_F(VirtualDriveTest, ARefusedImageNamesItsFileAndLeavesTheDriveAsItWas) {
  std::string error;
  ASSERT_TRUE(drive_.loadImage(demo_.cueSheets[0], error));
  const std::string broken = dir_.path().toStdString() + "/broken.cue";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before loadImage reads it. The sheet names a WAV file that the test does not write.
  std::ofstream(broken) << "FILE \"gone.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";
  EXPECT_FALSE(drive_.loadImage(broken, error));
  EXPECT_NE(error.find("gone.wav"), std::string::npos);
  ASSERT_NE(drive_.disc(), nullptr);
  // Comparing descriptions shows that the first disc is still in, not merely that some disc is.
  EXPECT_EQ(drive_.disc()->describe(), openDiscImage(demo_.cueSheets[0])->describe());
}

TEST_F(VirtualDriveTest, TheShelfLoadsTheWantedDiscOnceAndOnlyWhatItHas) {
  const DiscShelf shelf(dir_.path().toStdString());
  // The list is indexed by deck: deck 0 has this drive, deck 1 has none.
  ShelfChanger changer(shelf, {&drive_, nullptr});
  EXPECT_TRUE(changer.offer(0, demo_.disks[1].identity));
  ASSERT_NE(drive_.disc(), nullptr);
  // The disc is on the tray already: nothing more to do.
  EXPECT_FALSE(changer.offer(0, demo_.disks[1].identity));
  EXPECT_FALSE(changer.offer(0, "0000-0000"));
  EXPECT_FALSE(changer.offer(1, demo_.disks[0].identity));  // no virtual drive for deck 1
}

}  // namespace
}  // namespace korbix::test
