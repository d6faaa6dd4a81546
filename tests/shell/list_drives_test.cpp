// `korbix --list-drives` with virtual drives: each drive, the disc in it and the disc's own title.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "discs/disc_image.h"
#include "drives/virtual_drive.h"
#include "engine/audio_engine.h"
#include "runtime/sim_clock.h"
#include "shell/drive_setup.h"
#include "support/scratch_folder_test.h"
#include "test_discs.h"

namespace korbix::test {
namespace {

// Builds a list of virtual drives, loads images written into the scratch folder and compares the
// complete text listDrivesText makes of the list. A drive's place in drives_ is also the number it
// is created with, so the order of the addDrive calls decides which one is listed as CD1. The
// expected texts take the disc's description from describeDisc, so the tests pin down the layout,
// the paths, the titles and the notes around it.
class ListDrives : public ScratchFolderTest {
 protected:
  ListDrives() : ScratchFolderTest("korbix-list-drives-") {}

  VirtualDrive& addDrive(const std::string& name) {
    auto drive = std::make_unique<VirtualDrive>(engine_, static_cast<int>(drives_.size()), name, clock_);
    EXPECT_TRUE(drive->open());
    drives_.push_back(std::move(drive));
    // The list owns the drive through a unique_ptr, so this reference stays good when a later
    // addDrive makes the vector grow. The cast holds because addDrive puts nothing but
    // VirtualDrives in.
    return static_cast<VirtualDrive&>(*drives_.back());
  }

  void load(VirtualDrive& drive, const std::string& image) {
    std::string error;
    ASSERT_TRUE(drive.loadImage(image, error)) << error;
  }

  /// A cue sheet over one WAV file of a second, with these lines before its track.
  std::string writeCueSheet(const std::string& name, const std::string& header) {
    // 88200 values are 44100 stereo pairs, which is the one second.
    writeSoundFile(path(name + ".wav"), std::vector<int16_t>(44100 * 2, 7));
    writeText(name + ".cue",
              header + "FILE \"" + name + ".wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    return path(name + ".cue");
  }

  SimClock clock_;
  AudioEngine engine_{DiscReader::Mode::synchronous};
  // Declared last and so destroyed first: the drives were given the engine and the clock, which
  // must outlive them.
  std::vector<std::unique_ptr<CdDevice>> drives_;
};

TEST_F(ListDrives, EachDriveShowsItsDiscAndTheDiscsTitleWhereItHasOne) {
  VirtualDrive& first = addDrive("virtual drive 1");
  VirtualDrive& second = addDrive("virtual drive 2");
  const std::string named = writeCueSheet("named", "PERFORMER \"The Examples\"\nTITLE \"Night Drive\"\n");
  const std::string plain = writeCueSheet("plain", "");
  load(first, named);
  load(second, plain);
  EXPECT_EQ(listDrivesText(drives_), "CD1: virtual drive 1\n     " + describeDisc(*first.disc()) + "  " +
                                         named +
                                         "  The Examples - Night Drive\n"
                                         "CD2: virtual drive 2\n     " +
                                         describeDisc(*second.disc()) + "  " + plain + "\n");

  // The first drive must now lose both its disc and its title, while the second, untitled until
  // now, gains the title with the new sheet.
  first.setDoor(false);
  load(second, named);
  EXPECT_EQ(listDrivesText(drives_),
            "CD1: virtual drive 1\n     no disc\n"
            "CD2: virtual drive 2\n     " +
                describeDisc(*second.disc()) + "  " + named + "  The Examples - Night Drive\n");
}

TEST_F(ListDrives, ATocFileWhosePositionsWereRoundedToSectorsSaysHow) {
  VirtualDrive& drive = addDrive("virtual drive 1");
  writeSoundFile(path("joined.wav"), std::vector<int16_t>(44100 * 2, 7));
  // A sector holds 588 samples. Track 1 has 20001, which is 34 sectors and 9 samples, so 579 are
  // filled. Track 2 takes the rest of the file, 44100 - 20001 = 24099, which is 9 short of 41
  // sectors.
  writeText("disc.toc",
            "CD_DA\nTRACK AUDIO\nFILE \"joined.wav\" 0 20001\nTRACK AUDIO\nFILE \"joined.wav\" 20001 0\n");
  load(drive, path("disc.toc"));
  EXPECT_EQ(listDrivesText(drives_),
            "CD1: virtual drive 1\n     " + describeDisc(*drive.disc()) + "  " + path("disc.toc") +
                "\n     " + path("disc.toc") +
                ": tracks 1 and 2 end inside a sector; silence fills each up to the sector's end (579 and "
                "9 samples)\n");
}

}  // namespace
}  // namespace korbix::test
