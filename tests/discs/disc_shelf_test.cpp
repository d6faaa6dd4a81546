/*
 * Checks DiscShelf against real folders in a temporary directory. Demo discs written there must be
 * found again by their identity, while a cue sheet whose audio file is absent is reported as a
 * problem. A folder that is empty or does not exist yields no images.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "demo/demo_discs.h"
#include "discs/disc_shelf.h"

namespace korbix::test {
namespace {

TEST(DiscShelf, FindsEachDemoDiscByItsIdentityAndSkipsBrokenImages) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  const DemoDiscs demo = writeDemoDiscs(folder);
  std::ofstream(folder + "/broken.cue")
      << "FILE \"missing.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n";

  const DiscShelf shelf(folder);
  ASSERT_EQ(demo.disks.size(), 2u);
  for (size_t i = 0; i < demo.disks.size(); ++i) {
    // Comparing as paths ignores differences in spelling, such as a repeated separator.
    EXPECT_EQ(std::filesystem::path(shelf.find(demo.disks[i].identity)),
              std::filesystem::path(demo.cueSheets[i]));
  }
  EXPECT_EQ(shelf.find("0000-0000"), "");
  ASSERT_EQ(shelf.problems().size(), 1u);
  EXPECT_NE(shelf.problems()[0].find("missing.wav"), std::string::npos);
}

TEST(DiscShelf, AnEmptyOrMissingFolderHoldsNoDisc) {
  QTemporaryDir dir;
  EXPECT_TRUE(DiscShelf(dir.path().toStdString()).images().empty());
  EXPECT_TRUE(DiscShelf(dir.path().toStdString() + "/nothing-here").images().empty());
}

}  // namespace
}  // namespace korbix::test
