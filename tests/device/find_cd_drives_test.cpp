#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "device/cd_drive.h"
#include "support/scripted_cd_device.h"
#include "support/scripted_dialogs.h"

namespace korbix {
namespace {

using test::ScriptedCdDevice;
using test::ScriptedDialogs;
using test::ScriptedDriveFinder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const QString kNoDrive = QStringLiteral("CD-ROM is REALLY needed for this program!");
const QString kOneDrive =
    QStringLiteral("TWO CD-Drives is ok. ONE is NOT ENOUGH!\rbut you can take a look anyway...");

struct FindCase {
  const char* name;
  std::vector<bool> opens;  // one drive per entry, in the finder's order: whether its open succeeds
  CDDrive::FindResult result;
  int cd1;  // index of the drive that becomes CD1, or -1 for none
  int cd2;
  std::vector<QString> messages;
};

// Keeps the test names that ctest lists readable.
void PrintTo(const FindCase& c, std::ostream* os) {
  *os << c.name;
}

class FindCDDrives : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindCDDrives, OpensTheFirstTwoDrivesAndReportsWhatIsMissing) {
  const FindCase& c = GetParam();
  ScriptedDriveFinder finder;
  std::vector<ScriptedCdDevice*> drives;
  std::vector<std::shared_ptr<const ScriptedCdDevice::Log>> logs;
  for (size_t i = 0; i < c.opens.size(); ++i) {
    ScriptedCdDevice& drive = finder.add("drive " + std::to_string(i));
    drive.setOpenResult(c.opens[i]);
    drives.push_back(&drive);
    logs.push_back(drive.sharedLog());
  }
  ScriptedDialogs dialogs;
  CDDrive unit(dialogs);

  EXPECT_EQ(unit.findCDDrives(finder), c.result);

  EXPECT_EQ(finder.timesAsked(), 1);
  ASSERT_EQ(dialogs.shown().size(), c.messages.size());
  for (size_t i = 0; i < c.messages.size(); ++i) {
    EXPECT_EQ(dialogs.shown()[i].text, c.messages[i]);
    EXPECT_EQ(dialogs.shown()[i].caption, "Foo..");
    EXPECT_EQ(dialogs.shown()[i].buttons, DialogButtons::Ok);
  }
  // Devices that failed to open, and those never taken, are gone; the ids point at the others.
  if (c.cd1 < 0) {
    EXPECT_EQ(unit.cd1DeviceId, 0u);
  } else {
    ASSERT_NE(unit.cd1DeviceId, 0u);
    EXPECT_EQ(unit.device(unit.cd1DeviceId), drives[c.cd1]);
  }
  if (c.cd2 < 0) {
    EXPECT_EQ(unit.cd2DeviceId, 0u);
  } else {
    ASSERT_NE(unit.cd2DeviceId, 0u);
    EXPECT_EQ(unit.device(unit.cd2DeviceId), drives[c.cd2]);
  }
  // Only the first two drives are ever opened, and nothing else is asked of a drive at start.
  for (size_t i = 0; i < logs.size(); ++i) {
    if (i < 2) {
      EXPECT_THAT(*logs[i], ElementsAre("open")) << i;
    } else {
      EXPECT_THAT(*logs[i], IsEmpty()) << i;
    }
  }
}

using R = CDDrive::FindResult;
INSTANTIATE_TEST_SUITE_P(
    , FindCDDrives,
    ::testing::Values(FindCase{"NoDrive", {}, R::NoDrive, -1, -1, {kNoDrive}},
                      FindCase{"OneDrive", {true}, R::Found, 0, -1, {kOneDrive}},
                      FindCase{"TwoDrives", {true, true}, R::Found, 0, 1, {}},
                      FindCase{"ThirdNeverOpened", {true, true, true}, R::Found, 0, 1, {}},
                      FindCase{"FirstOpenFails", {false, true}, R::Found, -1, 1, {}},
                      FindCase{"SecondOpenFails", {true, false, true}, R::Found, 0, -1, {kOneDrive}},
                      FindCase{"BothOpensFail", {false, false}, R::Found, -1, -1, {kOneDrive}},
                      FindCase{"OnlyDriveFailsToOpen", {false}, R::Found, -1, -1, {kOneDrive}}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korbix
