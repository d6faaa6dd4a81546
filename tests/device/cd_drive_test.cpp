/*
 * Drives a CDDrive unit against a scripted device and checks both what the unit answers and which
 * requests reach the device. The fixture opens one device and keeps its id, and the tests make
 * their calls through that id. A test first sets the device's answers, where an empty optional
 * makes a request fail, then calls the unit and reads the device's log and the boxes shown. The
 * log builds up over a test, so loops over several cases clear it before each one.
 */
#include "device/cd_drive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/cd_time_helpers.h"
#include "support/scripted_cd_device.h"
#include "support/scripted_dialogs.h"

namespace korbix {
namespace {

using test::msf;
using test::ScriptedCdDevice;
using test::ScriptedDialogs;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The text is read as a 32-bit number and written as two groups of four hex digits: 123456789 is
// 0x075BCD15 and gives 075B-CD15. Reading ends without an error at the first character that does
// not fit, and what was read up to there counts.
TEST(DiskIdFromIdentityText, ReadsTheTextAsANumberAndStopsQuietly) {
  struct Case {
    std::string identity;
    const char* diskId;
  };
  // The tenth digit depends on the first nine: 214748364 leaves room for it, so 2147483649 is read
  // whole, while 429496729 does not and stays as 0x19999999. A minus sign counts only if the
  // reading reached the end of the text, so -1 gives FFFF-FFFF but -1x gives 0000-0001.
  const Case cases[] = {
      {"0", "0000-0000"},
      {"65536", "0001-0000"},
      {"123456789", "075B-CD15"},
      {"2147483649", "8000-0001"},
      {"4294967295", "1999-9999"},  // stops before the tenth digit: 429496729 could overflow
      {"999999999999", "3B9A-C9FF"},
      {"12ab", "0000-000C"},
      {"", "0000-0000"},
      {"   42", "0000-002A"},  // leading blanks are skipped
      {"+42", "0000-002A"},
      {"-1", "FFFF-FFFF"},   // the whole text was read: negated
      {"-1x", "0000-0001"},  // the reading stopped early: not negated
      {"-2147483648", "8000-0000"},
      {"2147483648 ", "8000-0000"},  // a trailing blank stops the reading
      {"-", "0000-0000"},
      {"- 5", "0000-0000"},
      {"$ff", "0000-00FF"},
      {"$FFFFFFFF", "FFFF-FFFF"},
      {"$123456789", "1234-5678"},  // stops before the ninth hex digit
      {"-$10", "FFFF-FFF0"},
      {"$", "0000-0000"},
      {"$-1", "0000-0000"},
      {"0x10", "0000-0000"},
      {std::string("-5\0"
                   "99",
                   4),
       "FFFF-FFFB"},  // the text ends at its first NUL
  };
  for (const Case& c : cases) EXPECT_EQ(diskIdFromIdentityText(c.identity), c.diskId) << c.identity;
}

// One scripted drive opened in the unit, and the boxes it shows.
class CDDriveTest : public ::testing::Test {
 protected:
  // The unit takes ownership of the device in cdOpen, so the plain pointer is taken before the
  // move and is good only while the unit holds the device. Opening writes to the log, which is
  // cleared so that tests start with an empty one.
  CDDriveTest() {
    auto device = std::make_unique<ScriptedCdDevice>("drive");
    drive = device.get();
    id = unit.cdOpen(std::move(device));
    drive->clearLog();
  }

  // Must stand before the unit, which is built from it: members are constructed in the order of
  // their declaration.
  ScriptedDialogs dialogs;
  CDDrive unit{dialogs};
  ScriptedCdDevice* drive = nullptr;
  uint32_t id = 0;
};

TEST_F(CDDriveTest, OpenGivesIdsFromOneAndZeroForAFailedOpen) {
  EXPECT_EQ(id, 1u);
  EXPECT_EQ(unit.device(id), drive);

  auto refused = std::make_unique<ScriptedCdDevice>("refused");
  refused->setOpenResult(false);
  // The log is fetched before the device is handed over, because the test has no claim on a device
  // whose open failed.
  auto refusedLog = refused->sharedLog();
  EXPECT_EQ(unit.cdOpen(std::move(refused)), 0u);
  EXPECT_THAT(*refusedLog, ElementsAre("open"));

  // Neither the refused device nor the null one uses up an id, so the next good open gets 2.
  EXPECT_EQ(unit.cdOpen(nullptr), 0u);
  EXPECT_EQ(unit.cdOpen(std::make_unique<ScriptedCdDevice>("second")), 2u);
  EXPECT_EQ(unit.device(0), nullptr);
  EXPECT_EQ(unit.device(3), nullptr);
}

TEST_F(CDDriveTest, EveryOperationOnNoDeviceTakesItsFailurePath) {
  // 0 is what a failed open returns, and 9 is an id that was never given out.
  for (uint32_t noDevice : {0u, 9u}) {
    SCOPED_TRACE(noDevice);
    // The result must differ from each known mode, so that a caller comparing against one of them
    // does not take a missing drive for a drive in that mode.
    EXPECT_NE(unit.cdMode(noDevice), kModeNotReady);
    EXPECT_NE(unit.cdMode(noDevice), kModeStop);
    EXPECT_NE(unit.cdMode(noDevice), kModePlay);
    EXPECT_FALSE(unit.cdMediaPresent(noDevice));
    EXPECT_EQ(unit.cdDiskId(noDevice), "NO-DISK");
    EXPECT_EQ(unit.cdTrackLength(noDevice, 0), 0u);
    EXPECT_EQ(unit.cdTrackLength(noDevice, 1), 0u);
    EXPECT_EQ(unit.cdPosition(noDevice), 0xFFFFFFFFu);
    // An entry put in beforehand shows that the list is left as it was, neither cleared nor added
    // to.
    StringList list{{"kept", 7}};
    unit.cdListTracks(noDevice, list);
    EXPECT_EQ(list, (StringList{{"kept", 7}}));
    unit.cdPlay(noDevice, 1, 0);
    unit.cdStop(noDevice);
    unit.cdPauseResume(noDevice);
    unit.cdSetDoor(noDevice, false);
    EXPECT_THAT(dialogs.shown(), IsEmpty());
  }
  // The fixture's own drive is open all the while, and no call with a wrong id may end up there.
  EXPECT_THAT(drive->log(), IsEmpty());
}

TEST_F(CDDriveTest, StatusRequestsGiveTheDevicesAnswersAndSafeValuesOnFailure) {
  drive->setMode(kModePlay);
  drive->setMediaPresent(true);
  drive->setPosition(0x0A141E05u);
  EXPECT_EQ(unit.cdMode(id), kModePlay);
  EXPECT_TRUE(unit.cdMediaPresent(id));
  EXPECT_EQ(unit.cdPosition(id), 0x0A141E05u);

  drive->setMediaPresent(false);
  EXPECT_FALSE(unit.cdMediaPresent(id));

  // From here the requests themselves fail, unlike the plain "no disc" answer above; both make
  // cdMediaPresent return false.
  drive->setMode(std::nullopt);
  drive->setMediaPresent(std::nullopt);
  drive->setPosition(std::nullopt);
  EXPECT_EQ(unit.cdMode(id), kModeUnknown);
  EXPECT_NE(kModeUnknown, kModeNotReady);
  EXPECT_NE(kModeUnknown, kModeStop);
  EXPECT_NE(kModeUnknown, kModePlay);
  EXPECT_FALSE(unit.cdMediaPresent(id));
  EXPECT_EQ(unit.cdPosition(id), 0xFFFFFFFFu);
}

TEST_F(CDDriveTest, PositionIsAskedAfreshOnEveryCall) {
  uint32_t next = 0x00000001u;
  // The answer grows with each request, so a remembered position would show as a second 1.
  drive->setPositionSource([&] { return std::optional<uint32_t>(next++); });
  EXPECT_EQ(unit.cdPosition(id), 1u);
  EXPECT_EQ(unit.cdPosition(id), 2u);
  // A failure after good answers must give the failure value, not the last known position.
  drive->setPositionSource([] { return std::optional<uint32_t>(); });
  EXPECT_EQ(unit.cdPosition(id), 0xFFFFFFFFu);
}

TEST_F(CDDriveTest, DiskIdIsBuiltFromTheIdentityOrNoDisk) {
  drive->setIdentity("123456789");
  EXPECT_EQ(unit.cdDiskId(id), "075B-CD15");
  drive->setIdentity("4294967295");
  EXPECT_EQ(unit.cdDiskId(id), "1999-9999");
  drive->setIdentity(std::nullopt);
  EXPECT_EQ(unit.cdDiskId(id), "NO-DISK");
}

TEST_F(CDDriveTest, TrackLengthOfTrackZeroAsksForTheCurrentTrackFirst) {
  drive->setTracks({msf(3, 0, 0), msf(4, 30, 12), msf(5, 1, 2)});
  drive->setCurrentTrack(2);
  EXPECT_EQ(unit.cdTrackLength(id, 3), msf(5, 1, 2));
  EXPECT_EQ(unit.cdTrackLength(id, 0), msf(4, 30, 12));
  // Track 3 is asked for directly, while track 0 takes two steps: the current track, here 2, and
  // then its length. The log is checked now because the calls below would add to it.
  EXPECT_THAT(drive->log(), ElementsAre("trackLength 3", "currentTrack", "trackLength 2"));

  drive->setCurrentTrack(std::nullopt);
  EXPECT_EQ(unit.cdTrackLength(id, 0), 0u);
  EXPECT_EQ(unit.cdTrackLength(id, 4), 0u);  // no such track: the request fails
}

TEST_F(CDDriveTest, ListTracksAppendsOneLinePerTrackWithItsLength) {
  std::vector<uint32_t> lengths;
  // Every track gets a different length, so one that lands on the wrong line is noticed. The
  // highest values, 12, 24 and 36, are still valid minutes, seconds and frames.
  for (uint32_t n = 1; n <= 12; ++n) lengths.push_back(msf(n, 2 * n, 3 * n));
  drive->setTracks(lengths);

  // The line already there takes index 0, which puts track n at index n and makes 13 lines in all.
  StringList list{{"No disk", 0}};
  unit.cdListTracks(id, list);

  ASSERT_EQ(list.size(), 13u);
  EXPECT_EQ(list[0], (StringItem{"No disk", 0}));  // the list is not cleared
  for (uint32_t n = 1; n <= 12; ++n) {
    EXPECT_EQ(list[n], (StringItem{QStringLiteral("Track %1").arg(n), lengths[n - 1]}));
  }
  EXPECT_EQ(list[12].text, "Track 12");
}

TEST_F(CDDriveTest, ListTracksAppendsNothingWithoutTracks) {
  // The disc does have a track, so the empty list can come only from the count: zero, negative or
  // failed.
  drive->setTracks({msf(1, 0, 0)});
  for (std::optional<int32_t> count :
       {std::optional<int32_t>(0), std::optional<int32_t>(-3), std::optional<int32_t>()}) {
    drive->setTrackCount(count);
    StringList list;
    unit.cdListTracks(id, list);
    EXPECT_THAT(list, IsEmpty()) << count.value_or(999);
  }
}

TEST_F(CDDriveTest, ListTracksKeepsTracksWhoseLengthCannotBeRead) {
  // The count can be read but the lengths cannot. The lines must still appear with length 0, since
  // dropping one would shift the tracks after it.
  drive->setTrackCount(2);
  drive->failTrackLengths();
  StringList list;
  unit.cdListTracks(id, list);
  EXPECT_EQ(list, (StringList{{"Track 1", 0}, {"Track 2", 0}}));
}

// The second call sets bits above the lowest byte, which would be lost if the unit cut the value
// down to a track number. Zeros are handed on too, not replaced by a track or an end.
TEST_F(CDDriveTest, PlayPassesFromAndToAsTheyAre) {
  unit.cdPlay(id, 3, 0);
  unit.cdPlay(id, 0x00000105u, 0x00000005u);
  unit.cdPlay(id, 0, 0);
  EXPECT_THAT(drive->commands(), ElementsAre("play 0x00000003 0x00000000", "play 0x00000105 0x00000005",
                                             "play 0x00000000 0x00000000"));
}

TEST_F(CDDriveTest, StopIsSentOnlyToAPlayingDrive) {
  struct Case {
    std::optional<uint32_t> mode;
    bool stops;
  };
  // If the mode cannot be read, the drive is not known to be playing and gets no stop.
  const Case cases[] = {{kModePlay, true}, {kModeStop, false}, {kModeNotReady, false}, {std::nullopt, false}};
  for (const Case& c : cases) {
    drive->clearLog();
    drive->setMode(c.mode);
    unit.cdStop(id);
    if (c.stops) {
      EXPECT_THAT(drive->commands(), ElementsAre("stop"));
    } else {
      EXPECT_THAT(drive->commands(), IsEmpty()) << c.mode.value_or(0);
    }
  }
}

TEST_F(CDDriveTest, PauseResumePlaysOnAStoppedDriveAndPausesInAnyOtherMode) {
  struct Case {
    std::optional<uint32_t> mode;
    const char* command;
  };
  // Only the stop mode leads to play. Every other row pauses, even the one where the mode request
  // fails.
  const Case cases[] = {
      {kModeStop, "play 0x00000000 0x00000000"},  // on from the current position to the end
      {kModePlay, "pause"},
      {kModeNotReady, "pause"},
      {527, "pause"},
      {std::nullopt, "pause"},
  };
  for (const Case& c : cases) {
    drive->clearLog();
    drive->setMode(c.mode);
    unit.cdPauseResume(id);
    EXPECT_THAT(drive->commands(), ElementsAre(c.command)) << c.mode.value_or(0);
  }
}

TEST_F(CDDriveTest, DoorOpensAndCloses) {
  // The flag means closed: false opens the door and true closes it.
  unit.cdSetDoor(id, false);
  unit.cdSetDoor(id, true);
  EXPECT_THAT(drive->commands(), ElementsAre("door open", "door close"));
}

TEST_F(CDDriveTest, FailedCommandsOtherThanSeekAreNotReported) {
  using Command = ScriptedCdDevice::Command;
  for (Command c : {Command::Play, Command::Stop, Command::Pause, Command::Door}) drive->failCommand(c);
  // Play mode is needed for the stop to be sent at all and for cdPauseResume to choose pause.
  drive->setMode(kModePlay);
  unit.cdPlay(id, 1, 0);
  unit.cdStop(id);
  unit.cdPauseResume(id);
  unit.cdSetDoor(id, true);
  // The device logs a command even when it fails it, so this proves that all four were sent and
  // that one failure does not hold back the next.
  EXPECT_THAT(drive->commands(), ElementsAre("play 0x00000001 0x00000000", "stop", "pause", "door close"));
  EXPECT_THAT(dialogs.shown(), IsEmpty());
}

TEST_F(CDDriveTest, SeekShowsABoxOnlyWhenItFails) {
  unit.cdSeek(id, 0x00020304u);
  EXPECT_THAT(drive->commands(), ElementsAre("seek 0x00020304"));
  EXPECT_THAT(dialogs.shown(), IsEmpty());

  drive->failCommand(ScriptedCdDevice::Command::Seek);
  unit.cdSeek(id, 0x00000002u);
  // Ends the test if there is no box, since the next line reads the first one.
  ASSERT_EQ(dialogs.shown().size(), 1u);
  const DialogRequest& box = dialogs.shown()[0];
  EXPECT_EQ(box.text, "CAN NOT SEEK CD!");
  EXPECT_EQ(box.caption, "Korbix");
  EXPECT_EQ(box.buttons, DialogButtons::Ok);
}

// Seek is the exception among calls with no device: the others stay silent, but this one shows the
// same box as a failed seek.
TEST_F(CDDriveTest, SeekOnNoDeviceFailsLikeAFailedSeek) {
  unit.cdSeek(0, 0x00000002u);
  EXPECT_THAT(dialogs.texts(), ElementsAre("CAN NOT SEEK CD!"));
}

}  // namespace
}  // namespace korbix
