// The images of the command line in the virtual drives: --disc1 and --disc2 where they say, those
// named after the options in the drives left free, the first of them to play.

#include <gtest/gtest.h>

#include <vector>

#include "drives/virtual_drive.h"
#include "engine/audio_engine.h"
#include "runtime/sim_clock.h"
#include "shell/command_line.h"
#include "shell/drive_setup.h"
#include "support/scratch_folder_test.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

class DriveSetupImages : public ScratchFolderTest {
 protected:
  DriveSetupImages() : ScratchFolderTest("korbix-drive-setup-") {}

  QString image(const std::string& name) {
    writeSoundFile(path(name), std::vector<int16_t>(44100 * 2, 7));
    return QString::fromStdString(path(name));
  }
  /// The file each drive holds after the start-up's loading ("" for none), then the problems.
  struct Loaded {
    std::string cd1, cd2;
    std::vector<std::string> problems;
    int deckToPlay;
  };
  Loaded load(const CommandLine& line) {
    DriveSetup setup(line, engine_, clock_);
    auto found = setup.finder().findDrives();
    for (auto& drive : found) drive->open();
    Loaded loaded;
    loaded.problems = setup.loadStartImages();
    const auto file = [&](int deck) {
      const DiscSource* disc = setup.virtualDrive(deck)->disc();
      return disc == nullptr ? std::string() : std::filesystem::path(disc->describe()).filename().string();
    };
    loaded.cd1 = file(0);
    loaded.cd2 = file(1);
    loaded.deckToPlay = setup.deckToPlay();
    return loaded;
  }

  SimClock clock_;
  AudioEngine engine_{DiscReader::Mode::synchronous};
};

TEST_F(DriveSetupImages, TheImagesAfterTheOptionsFillTheDrivesLeftFreeAndTheFirstOnePlays) {
  CommandLine line;
  line.images = {image("a.wav")};
  Loaded loaded = load(line);
  EXPECT_EQ(loaded.cd1, "a.wav");
  EXPECT_EQ(loaded.cd2, "");
  EXPECT_EQ(loaded.deckToPlay, 0);
  EXPECT_TRUE(loaded.problems.empty());

  line.disc1 = image("one.wav");
  loaded = load(line);
  EXPECT_EQ(loaded.cd1, "one.wav");
  EXPECT_EQ(loaded.cd2, "a.wav");
  EXPECT_EQ(loaded.deckToPlay, 1);

  line = {};
  line.images = {image("a.wav"), image("b.wav"), image("c.wav")};
  loaded = load(line);
  EXPECT_EQ(loaded.cd1, "a.wav");
  EXPECT_EQ(loaded.cd2, "b.wav");
  EXPECT_EQ(loaded.deckToPlay, 0);
  ASSERT_EQ(loaded.problems.size(), 1u);
  EXPECT_NE(loaded.problems[0].find("c.wav: both hold an image"), std::string::npos) << loaded.problems[0];
}

TEST_F(DriveSetupImages, AnImageThatCannotBeLoadedPlaysNothing) {
  CommandLine line;
  line.images = {QString::fromStdString(path("missing.cue"))};
  const Loaded loaded = load(line);
  EXPECT_EQ(loaded.cd1, "");
  EXPECT_EQ(loaded.deckToPlay, -1);
  EXPECT_EQ(loaded.problems.size(), 1u);
  // Without an image or --virtual the machine's drives are used: no virtual drive at all.
  EXPECT_EQ(DriveSetup(CommandLine{}, engine_, clock_).virtualDrive(0), nullptr);
}

}  // namespace
}  // namespace korbix::test
