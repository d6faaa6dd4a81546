/*
 * Checks how a machine's device paths become an ordered list of drives, and how that list fills
 * the units CD1 and CD2 or is printed. A catalog supplies candidate paths and resolves each to a
 * real one; unresolved paths and duplicates fall away, the rest are sorted, and the first two are
 * made into devices. Most tests run on a catalog held in memory, so they need no drive. The tests
 * of the system catalog, group lookup and opener use /dev/null and temporary files instead.
 */
#include "drives/physical_drive_finder.h"

#include <gmock/gmock.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>

#include "device/cd_drive.h"
#include "drives/cdio_device.h"
#include "fake_drive_device.h"
#include "support/scripted_cd_device.h"
#include "support/scripted_dialogs.h"

namespace korbix {
namespace {

using test::ScriptedCdDevice;
using test::ScriptedDialogs;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

/// A machine's device list: paths as libcdio and /dev name them, and where each link leads.
class FakeCatalog final : public DeviceCatalog {
 public:
  // Without links, each candidate under /dev/ resolves to itself.
  FakeCatalog(std::vector<std::string> candidates, std::map<std::string, std::string> links = {})
      : candidates_(std::move(candidates)), links_(std::move(links)) {}

  std::vector<std::string> candidates() override { return candidates_; }
  // A link's target is returned as it stands, with no second lookup, so a case with a chain of
  // links must map each link straight to the final device. The rfind from position 0 is a prefix
  // test.
  std::string realPath(const std::string& path) override {
    if (const auto link = links_.find(path); link != links_.end()) return link->second;
    return path.rfind("/dev/", 0) == 0 ? path : std::string();  // anything else does not exist
  }

 private:
  std::vector<std::string> candidates_;
  std::map<std::string, std::string> links_;
};

// The name becomes the suffix of the generated test, so it must be unique and made of characters
// GoogleTest accepts there. The last field is the expected result, in order.
struct OrderCase {
  const char* name;
  std::vector<std::string> candidates;
  std::map<std::string, std::string> links;
  std::vector<std::string> drives;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OrderCase. A failure then prints the case's name instead of a dump of its contents.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

class DriveOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(DriveOrder, EachDriveOnceByItsRealPathInPathOrder) {
  const OrderCase& c = GetParam();
  FakeCatalog catalog(c.candidates, c.links);
  // The matcher checks order and count, so a drive reported twice fails. In LinksNameTheirDrive
  // four candidates must shrink to two drives, because each link leads to a drive that is also
  // listed directly.
  EXPECT_THAT(findDrivePaths(catalog), ElementsAreArray(c.drives));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriveOrder,
    ::testing::Values(
        OrderCase{"NoDrive", {}, {}, {}},
        OrderCase{"NumbersComparedAsNumbers",
                  {"/dev/sr10", "/dev/sr2", "/dev/sr0"},
                  {},
                  {"/dev/sr0", "/dev/sr2", "/dev/sr10"}},
        OrderCase{"LinksNameTheirDrive",
                  {"/dev/cdrom", "/dev/dvd", "/dev/sr1", "/dev/sr0"},
                  {{"/dev/cdrom", "/dev/sr1"}, {"/dev/dvd", "/dev/sr0"}},
                  {"/dev/sr0", "/dev/sr1"}},
        OrderCase{
            "LinkAloneGivesTheDriveItsRealName", {"/dev/cdrom"}, {{"/dev/cdrom", "/dev/sr3"}}, {"/dev/sr3"}},
        OrderCase{"PathsThatDoNotExistAreLeftOut", {"mounted-image.iso", "/dev/sr1"}, {}, {"/dev/sr1"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemDeviceCatalog, ResolvesLinksToTheDeviceAndDropsWhatIsNoDevice) {
  // The process id keeps parallel runs apart. A leftover link of the same name has to be removed
  // first, since symlink fails when the name exists.
  const std::string link = ::testing::TempDir() + "korbix-cdrom-link-" + std::to_string(::getpid());
  const std::string file = ::testing::TempDir() + "korbix-not-a-device-" + std::to_string(::getpid());
  ::unlink(link.c_str());
  ASSERT_EQ(::symlink("/dev/null", link.c_str()), 0);  // as /dev/cdrom points at /dev/sr0
  // The temporary stream closes at the end of this statement, so the file exists before the
  // catalog looks at it.
  std::ofstream(file) << "x";
  SystemDeviceCatalog catalog;
  EXPECT_EQ(catalog.realPath(link), "/dev/null");
  EXPECT_EQ(catalog.realPath("/dev/null"), "/dev/null");
  // Existing is not enough: a regular file resolves to an empty path, just as a missing one does.
  EXPECT_EQ(catalog.realPath(file), "");
  EXPECT_EQ(catalog.realPath(file + "-missing"), "");
  ::unlink(link.c_str());
  ::unlink(file.c_str());
}

TEST(DevicePathOrder, IsAStrictOrder) {
  EXPECT_TRUE(devicePathLess("/dev/sr0", "/dev/sr1"));
  // Compared as plain text, sr10 would come before sr9, because '1' sorts before '9'.
  EXPECT_TRUE(devicePathLess("/dev/sr9", "/dev/sr10"));
  EXPECT_FALSE(devicePathLess("/dev/sr10", "/dev/sr9"));
  EXPECT_FALSE(devicePathLess("/dev/sr1", "/dev/sr1"));
  EXPECT_TRUE(devicePathLess("/dev/scd0", "/dev/sr0"));
  // Both names carry the number 1, yet exactly one must come first. If neither did, a sort would
  // treat two different paths as equal.
  EXPECT_NE(devicePathLess("/dev/sr01", "/dev/sr1"), devicePathLess("/dev/sr1", "/dev/sr01"));
}

/// The finder under the drive unit: which paths become CD1 and CD2, and the start-up messages.
class PhysicalFinder : public ::testing::Test {
 protected:
  // The catalog and finder live only for this call. The factory logs each path with its index, so
  // a test can see which devices were made and in what order.
  CDDrive::FindResult find(std::vector<std::string> candidates) {
    FakeCatalog catalog(std::move(candidates));
    PhysicalDriveFinder finder(catalog, [this](const std::string& path, int index) {
      made.push_back(path + " as " + std::to_string(index));
      return std::make_unique<ScriptedCdDevice>(path);
    });
    return unit.findCDDrives(finder);
  }
  std::vector<QString> texts() const {
    std::vector<QString> out;
    for (const auto& shown : dialogs.shown()) out.push_back(shown.text);
    return out;
  }

  // Declared before the unit that is constructed with it, so it is also destroyed after it.
  ScriptedDialogs dialogs;
  CDDrive unit{dialogs};
  std::vector<std::string> made;
};

TEST_F(PhysicalFinder, TheFirstTwoDrivesInPathOrderAreCd1AndCd2) {
  EXPECT_EQ(find({"/dev/sr2", "/dev/sr1", "/dev/sr0"}), CDDrive::FindResult::Found);
  EXPECT_THAT(made, ElementsAre("/dev/sr0 as 0", "/dev/sr1 as 1"));  // the third is never made
  EXPECT_EQ(unit.device(unit.cd1DeviceId)->name(), "/dev/sr0");
  EXPECT_EQ(unit.device(unit.cd2DeviceId)->name(), "/dev/sr1");
  EXPECT_THAT(texts(), IsEmpty());
}

TEST_F(PhysicalFinder, OneDriveGivesTheOneDriveMessage) {
  EXPECT_EQ(find({"/dev/sr0"}), CDDrive::FindResult::Found);
  EXPECT_NE(unit.cd1DeviceId, 0u);
  // One drive still counts as Found; an id of 0 marks the second one as absent.
  EXPECT_EQ(unit.cd2DeviceId, 0u);
  EXPECT_THAT(texts(), ElementsAre(QStringLiteral(
                           "TWO CD-Drives is ok. ONE is NOT ENOUGH!\rbut you can take a look anyway...")));
}

TEST_F(PhysicalFinder, NoDriveEndsTheProgramWithTheNoDriveMessage) {
  EXPECT_EQ(find({}), CDDrive::FindResult::NoDrive);
  EXPECT_THAT(made, IsEmpty());
  EXPECT_THAT(texts(), ElementsAre(QStringLiteral("CD-ROM is REALLY needed for this program!")));
}

TEST(ListDrives, ShowsEachDriveWithItsHardwareAndDisc) {
  test::FakeDrive withDisc, empty, open;
  withDisc.insert(test::TocBuilder::seconds({3, 2, 1}), "Artist - Album");
  empty.setStatus(DriveStatus::noDisc);
  open.setStatus(DriveStatus::trayOpen);
  std::map<std::string, test::FakeDrive*> drives = {
      {"/dev/sr0", &withDisc}, {"/dev/sr1", &empty}, {"/dev/sr3", &open}};
  // /dev/sr0 is reachable only through the link, yet must be listed under its real name.
  FakeCatalog catalog({"/dev/sr3", "/dev/cdrom", "/dev/sr2", "/dev/sr1"}, {{"/dev/cdrom", "/dev/sr0"}});

  // A null device with the error filled in stands for a drive that may not be opened; its entry
  // shows that error in place of hardware and disc. For other paths, at() throws if the listing
  // asks for one the test did not set up.
  const std::string text = listDrives(catalog, [&](const std::string& path, std::string& error) {
    if (path == "/dev/sr2") {
      error = permissionMessage(path, "cdrom");
      return std::unique_ptr<DriveDevice>();
    }
    return drives.at(path)->device(path);
  });

  // 3 tracks of 3, 2 and 1 s from LBA 0: starts at absolute frames 150, 375, 525, so the identity
  // is 0x000200 + 0x000500 + 0x000700 = 0x000E00.
  EXPECT_EQ(text,
            "CD1: /dev/sr0 (KORBIX Test Drive)\n"
            "     0000-0E00, 3 tracks, 00:06'00  Artist - Album\n"
            "CD2: /dev/sr1 (KORBIX Test Drive)\n"
            "     no disc\n"
            "not used: /dev/sr2\n"
            "     You may not use the CD drive /dev/sr2. Join the group \"cdrom\" "
            "(sudo adduser $USER cdrom) and log in again.\n"
            "not used: /dev/sr3 (KORBIX Test Drive)\n"
            "     tray open\n");
}

TEST(ListDrives, SaysSoWhenThereIsNone) {
  FakeCatalog catalog({});
  EXPECT_EQ(
      listDrives(catalog, [](const std::string&, std::string&) { return std::unique_ptr<DriveDevice>(); }),
      "no CD drive\n");
}

TEST(DevicePermission, NamesTheDeviceAndTheGroupThatOwnsIt) {
  const std::string path = ::testing::TempDir() + "korbix-device-group-" + std::to_string(::getpid());
  std::ofstream(path) << "x";
  const group* own = ::getgrgid(::getegid());
  // A group id without an entry in the group database gives null here, and the name below could
  // not be read.
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(deviceGroupName(path), own->gr_name);
  EXPECT_EQ(deviceGroupName(path + "-missing"), "");
  ::unlink(path.c_str());

  EXPECT_THAT(permissionMessage("/dev/sr1", "cdrom"),
              AllOf(HasSubstr("/dev/sr1"), HasSubstr("group \"cdrom\""), HasSubstr("log in again")));
  // A device of root's group is not one to join.
  EXPECT_THAT(permissionMessage("/dev/sr1", "root"),
              AllOf(HasSubstr("/dev/sr1"), HasSubstr("administrator")));
}

TEST(OpenCdDrive, RefusesWhatIsNotADriveWithAMessageNamingIt) {
  std::string error;
  EXPECT_EQ(openCdDrive("/dev/null", error), nullptr);
  // /dev/null exists but is no drive, so the whole message is fixed. The missing path below fails
  // at opening instead, and only the start of its message is checked.
  EXPECT_EQ(error, "/dev/null: this is not a CD drive.");
  EXPECT_EQ(openCdDrive("/dev/korbix-no-such-drive", error), nullptr);
  EXPECT_THAT(error, HasSubstr("/dev/korbix-no-such-drive: the CD drive cannot be opened"));
}

}  // namespace
}  // namespace korbix
