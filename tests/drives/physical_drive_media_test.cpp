#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "device/cd_drive.h"
#include "discs/disc_identity.h"
#include "drives/cdio_device.h"
#include "drives/media_tracker.h"
#include "drives/physical_disc.h"
#include "drives/physical_drive.h"
#include "engine/audio_engine.h"
#include "fake_drive_device.h"
#include "outputs/offline_output.h"
#include "support/cd_time_helpers.h"
#include "support/scripted_dialogs.h"
#include "support/sim_platform.h"
#include "test_discs.h"

namespace korbix {
namespace {

using test::FakeDrive;
using test::TocBuilder;

const DiscToc kDiscA = TocBuilder::seconds({3, 2});
const DiscToc kDiscB = TocBuilder::seconds({4, 4, 4});

std::string diskIdOf(const DiscToc& toc) {
  return discIdentityText(discIdentityNumber(toc));
}

using test::tmsf;

// --- the state machine alone ---

class MediaTracking : public ::testing::Test {
 protected:
  const MediaSnapshot& poll() { return tracker.poll(*device); }

  FakeDrive fake;
  std::unique_ptr<DriveDevice> device = fake.device();
  MediaTracker tracker;
};

TEST_F(MediaTracking, ADiscChangeGoesThroughTrayOpenAndSpinUpToTheNewDisc) {
  fake.insert(kDiscA);
  EXPECT_EQ(poll().state, MediaState::ready);
  EXPECT_EQ(tracker.current().generation, 1u);
  EXPECT_EQ(tracker.current().disc->toc.tracks.size(), 2u);
  poll();
  EXPECT_EQ(fake.loads(), 1);  // a disc that stays is not read again

  fake.setStatus(DriveStatus::trayOpen);
  EXPECT_EQ(poll().state, MediaState::trayOpen);
  EXPECT_EQ(tracker.current().disc, nullptr);
  EXPECT_EQ(fake.unloads(), 1);

  fake.setDisc(LoadedDisc{kDiscB, {}, {}});
  fake.setStatus(DriveStatus::notReady);  // closed, spinning up
  EXPECT_EQ(poll().state, MediaState::notReady);

  fake.setStatus(DriveStatus::discOk);
  EXPECT_EQ(poll().state, MediaState::ready);
  EXPECT_EQ(tracker.current().generation, 2u);
  EXPECT_EQ(tracker.current().disc->toc.tracks.size(), 3u);
}

TEST_F(MediaTracking, ADiscSwappedBetweenTwoLooksIsANewDisc) {
  fake.insert(kDiscA);
  poll();
  fake.insert(kDiscB);  // out and in again before the next look: only the change flag tells
  EXPECT_EQ(poll().state, MediaState::ready);
  EXPECT_EQ(tracker.current().generation, 2u);
  EXPECT_EQ(tracker.current().disc->toc.tracks.size(), 3u);
  EXPECT_EQ(fake.unloads(), 1);
}

TEST_F(MediaTracking, ALoadedDiscOutlivesAShortNotReadyButNotAChange) {
  fake.insert(kDiscA);
  poll();
  fake.setStatus(DriveStatus::notReady);  // waking from idle
  EXPECT_EQ(poll().state, MediaState::ready);
  fake.setStatus(DriveStatus::discOk);
  EXPECT_EQ(poll().generation, 1u);
  EXPECT_EQ(fake.loads(), 1);

  fake.setStatus(DriveStatus::notReady);
  fake.raiseMediaChanged();
  EXPECT_EQ(poll().state, MediaState::notReady);
  EXPECT_EQ(tracker.current().disc, nullptr);
}

TEST_F(MediaTracking, ADiscWhoseTocDoesNotReadStaysNotReadyAndIsTriedAgain) {
  fake.setDisc(std::nullopt);
  fake.setStatus(DriveStatus::discOk);
  EXPECT_EQ(poll().state, MediaState::notReady);
  EXPECT_EQ(poll().state, MediaState::notReady);
  EXPECT_EQ(fake.loads(), 2);
  fake.setDisc(LoadedDisc{kDiscA, {}, {}});
  EXPECT_EQ(poll().state, MediaState::ready);
  EXPECT_EQ(tracker.current().generation, 1u);
}

TEST_F(MediaTracking, ADriveThatStopsAnsweringLetsGoOfItsDisc) {
  fake.insert(kDiscA);
  poll();
  fake.setStatus(DriveStatus::gone);
  EXPECT_EQ(poll().state, MediaState::gone);
  EXPECT_EQ(tracker.current().disc, nullptr);
  EXPECT_EQ(fake.unloads(), 1);
}

// --- the whole drive, under the drive unit ---

/// A physical drive on a fake device, under the drive unit, playing through a synchronous engine
/// rendered by the simulated clock.
class PhysicalDriveMedia : public ::testing::Test {
 protected:
  PhysicalDriveMedia() {
    listener_ = clock_.addStepListener([this](int64_t now) { output_.renderUntil(now); });
  }
  ~PhysicalDriveMedia() override { clock_.removeStepListener(listener_); }

  /// Opens the drive in the unit; `lookWait` long enough that every look is fresh.
  uint32_t open(std::chrono::milliseconds lookWait = std::chrono::hours(1)) {
    auto drive = std::make_unique<PhysicalDrive>(
        "/dev/sr0", [this](std::string&) { return fake_.device(); }, engine_, 0, clock_,
        [this](const std::string& problem) { problems_.push_back(problem); }, lookWait);
    drive_ = drive.get();
    id_ = unit_.cdOpen(std::move(drive));
    return id_;
  }
  int64_t heardAt(int64_t i) const { return test::decodeFrame(heard_[2 * i], heard_[2 * i + 1]); }
  int64_t rendered() const { return static_cast<int64_t>(heard_.size() / 2); }

  FakeDrive fake_;
  test::SimClock clock_;
  AudioEngine engine_{DiscReader::Mode::synchronous};
  std::vector<float> heard_;
  OfflineOutput output_{engine_,
                        [this](const float* s, int n) { heard_.insert(heard_.end(), s, s + 2 * n); }};
  test::ScriptedDialogs dialogs_;
  CDDrive unit_{dialogs_};
  PhysicalDrive* drive_ = nullptr;
  uint32_t id_ = 0;
  std::vector<std::string> problems_;
  int listener_ = 0;
};

TEST_F(PhysicalDriveMedia, ADiscChangeIsSeenAsAnEmptyRefreshThenTheNewDisc) {
  fake_.insert(kDiscA);
  ASSERT_NE(open(), 0u);
  EXPECT_TRUE(unit_.cdMediaPresent(id_));
  EXPECT_EQ(unit_.cdDiskId(id_), diskIdOf(kDiscA));

  unit_.cdSetDoor(id_, false);
  EXPECT_FALSE(unit_.cdMediaPresent(id_));
  EXPECT_EQ(unit_.cdMode(id_), kModeNotReady);
  drive_->worker()->drain();
  EXPECT_EQ(fake_.trayOpens(), 1);

  fake_.setDisc(LoadedDisc{kDiscB, {}, {}});  // the user puts another disc on the tray
  unit_.cdSetDoor(id_, true);                 // waits for the tray; the disc then spins up
  EXPECT_EQ(fake_.trayCloses(), 1);
  EXPECT_FALSE(unit_.cdMediaPresent(id_));
  EXPECT_EQ(unit_.cdMode(id_), kModeNotReady);
  EXPECT_EQ(unit_.cdDiskId(id_), "NO-DISK");

  fake_.setStatus(DriveStatus::discOk);
  EXPECT_TRUE(unit_.cdMediaPresent(id_));
  EXPECT_EQ(unit_.cdMode(id_), kModeStop);
  EXPECT_EQ(unit_.cdDiskId(id_), diskIdOf(kDiscB));
  StringList tracks;
  unit_.cdListTracks(id_, tracks);
  EXPECT_EQ(tracks.size(), 3u);
}

TEST_F(PhysicalDriveMedia, ADiscSwappedBetweenTwoLooksReadsAsNoDiscOnce) {
  fake_.insert(kDiscA);
  open();
  EXPECT_TRUE(unit_.cdMediaPresent(id_));
  fake_.insert(kDiscB);  // swapped by hand between two refreshes
  EXPECT_FALSE(unit_.cdMediaPresent(id_));
  EXPECT_TRUE(unit_.cdMediaPresent(id_));
  EXPECT_EQ(unit_.cdDiskId(id_), diskIdOf(kDiscB));
}

TEST_F(PhysicalDriveMedia, OpeningTheTrayReturnsWhileTheTrayStillMoves) {
  fake_.insert(kDiscA);
  // Looks do not wait here: the worker is busy with the tray.
  open(std::chrono::milliseconds(1));
  ASSERT_TRUE(unit_.cdMediaPresent(id_));
  fake_.holdTray();
  unit_.cdSetDoor(id_, false);
  fake_.waitForTrayOpens(1);  // the worker is inside the eject, held there
  EXPECT_FALSE(unit_.cdMediaPresent(id_));
  EXPECT_EQ(unit_.cdPosition(id_), kNoPosition);
  fake_.release();
  drive_->worker()->drain();
  EXPECT_FALSE(unit_.cdMediaPresent(id_));
}

TEST_F(PhysicalDriveMedia, ALookAnswersAtOnceWhileTheDriveIsReading) {
  fake_.insert(kDiscA);
  open();  // looks at an idle drive would wait for an hour
  const MediaSnapshot loaded = drive_->worker()->snapshot();
  PhysicalDisc disc(std::shared_ptr<DriveWorker>(drive_->worker(), [](DriveWorker*) {}), "/dev/sr0",
                    loaded.generation, loaded.disc);
  const int readsBefore = fake_.reads();
  fake_.holdReads();
  std::thread reader([&disc] {
    std::vector<int16_t> out(25 * kSamplesPerSector * 2);
    disc.readSectors(100, 25, out.data());
  });
  fake_.waitForReads(readsBefore + 1);  // the worker is inside a slow read

  fake_.setStatus(DriveStatus::trayOpen);
  EXPECT_TRUE(unit_.cdMediaPresent(id_));  // the last look, answered at once

  fake_.release();
  reader.join();
  drive_->worker()->drain();                // the look queued behind the read has run
  EXPECT_FALSE(unit_.cdMediaPresent(id_));  // the drive is idle again: a fresh look
}

TEST_F(PhysicalDriveMedia, AReadQueuedWhenTheTrayOpensIsSilenceAtOnce) {
  fake_.insert(kDiscA);
  open();
  const MediaSnapshot loaded = drive_->worker()->snapshot();
  PhysicalDisc disc(std::shared_ptr<DriveWorker>(drive_->worker(), [](DriveWorker*) {}), "/dev/sr0",
                    loaded.generation, loaded.disc);
  const int readsBefore = fake_.reads();
  fake_.holdReads();
  fake_.holdTray();
  std::vector<int16_t> first(25 * kSamplesPerSector * 2), queued(25 * kSamplesPerSector * 2, 1);
  std::thread inRead([&] { disc.readSectors(100, 25, first.data()); });
  fake_.waitForReads(readsBefore + 1);  // the worker is inside a slow read
  // The next read waits behind it (or, if its thread is slow to start, finds the tray open
  // already); the tray opens meanwhile and goes ahead of that read.
  auto queuedRead = std::async(std::launch::async, [&] { return disc.readSectors(125, 25, queued.data()); });
  drive_->worker()->openTray();
  // Without giving up, the queued read would wait for the held read and the held tray move, and the
  // interface thread that takes the disc out of playback would wait for it in turn. The bound only
  // catches that deadlock; the read returns at once.
  ASSERT_EQ(queuedRead.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(queuedRead.get(), 0);
  EXPECT_EQ(queued, std::vector<int16_t>(queued.size(), 0));
  fake_.release();
  inRead.join();
  drive_->worker()->drain();
  EXPECT_EQ(fake_.reads(), readsBefore + 1);  // the given-up read never reached the drive
}

TEST_F(PhysicalDriveMedia, ADriveUnpluggedWhilePlayingShowsNoDiscAndNothingBreaks) {
  fake_.insert(kDiscA);
  open();
  unit_.cdPlay(id_, tmsf(1, 0, 0, 0), 0);
  clock_.advance(500);
  EXPECT_EQ(unit_.cdMode(id_), kModePlay);
  EXPECT_EQ(heardAt(rendered() - 1), rendered() - 1);  // disc frames from the start

  fake_.setStatus(DriveStatus::gone);
  clock_.advance(500);  // the reader meets the dead drive: silence
  EXPECT_FALSE(unit_.cdMediaPresent(id_));
  EXPECT_EQ(unit_.cdMode(id_), kModeUnknown);
  EXPECT_EQ(unit_.cdPosition(id_), kNoPosition);
  EXPECT_EQ(unit_.cdDiskId(id_), "NO-DISK");
  unit_.cdPlay(id_, tmsf(1, 0, 0, 0), 0);  // requests on it fail quietly
  unit_.cdSeek(id_, tmsf(1, 0, 0, 0));     // ... but for the seek, which says so
  EXPECT_EQ(dialogs_.shown().size(), 1u);
  const int64_t before = rendered();
  clock_.advance(500);
  for (int64_t i = before; i < rendered(); ++i) ASSERT_EQ(heard_[2 * i], 0.0f);
}

TEST_F(PhysicalDriveMedia, AScratchedDiscPlaysOnWithItsBadSectorsSilentAndCounted) {
  fake_.insert(kDiscA);
  fake_.setReadFailure([](int32_t lba, int count) { return lba < 60 && lba + count > 40; });
  open();
  unit_.cdPlay(id_, tmsf(1, 0, 0, 0), 0);
  clock_.advance(2000);
  EXPECT_EQ(unit_.cdMode(id_), kModePlay);
  EXPECT_EQ(unit_.cdPosition(id_), tmsf(1, 0, 2, 0));
  for (int64_t i = 0; i < rendered(); ++i) {
    const int64_t sector = i / kSamplesPerSector;
    if (sector >= 40 && sector < 60) {
      ASSERT_EQ(heardAt(i), -1) << "frame " << i;
    } else {
      ASSERT_EQ(heardAt(i), i) << "frame " << i;
    }
  }
  EXPECT_EQ(drive_->readErrors(), 20u);
}

TEST_F(PhysicalDriveMedia, ADataCdListsItsTracksAndPlaysNothing) {
  fake_.insert(TocBuilder::seconds({2, 3}).dataTracks({1, 2}));
  open();
  EXPECT_TRUE(unit_.cdMediaPresent(id_));
  EXPECT_EQ(unit_.cdTrackLength(id_, 2), packedMsf(3 * 75));
  unit_.cdPlay(id_, tmsf(1, 0, 0, 0), 0);
  clock_.advance(1000);
  for (float sample : heard_) ASSERT_EQ(sample, 0.0f);
  EXPECT_EQ(fake_.reads(), 0);  // nothing of it is read as audio
}

TEST_F(PhysicalDriveMedia, ADriveThatCannotBeOpenedSaysWhyAndHasNoId) {
  auto drive = std::make_unique<PhysicalDrive>(
      "/dev/sr1",
      [](std::string& error) {
        error = permissionMessage("/dev/sr1", "cdrom");
        return std::unique_ptr<DriveDevice>();
      },
      engine_, 1, clock_, [this](const std::string& problem) { problems_.push_back(problem); });
  EXPECT_EQ(unit_.cdOpen(std::move(drive)), 0u);
  ASSERT_EQ(problems_.size(), 1u);
  EXPECT_EQ(problems_[0], permissionMessage("/dev/sr1", "cdrom"));
}

}  // namespace
}  // namespace korbix
