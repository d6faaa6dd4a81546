// The reading path of a physical drive, tried on a BIN/CUE image opened with libcdio's image
// driver: the same libcdio calls (TOC, CD-Text, cdio_read_audio_sectors) on the same worker thread
// as for a drive; only the kernel's tray and status ioctls are not used.

#include "drives/physical_disc.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "discs/disc_identity.h"
#include "drives/cdio_device.h"
#include "drives/drive_worker.h"
#include "drives/physical_drive.h"
#include "engine/audio_engine.h"
#include "outputs/offline_output.h"
#include "support/cd_time_helpers.h"
#include "support/sim_platform.h"
#include "test_discs.h"

namespace korbix {
namespace {

using ::testing::ElementsAre;

// The image: track 1 audio 3 s (LBA 0), track 2 audio 2 s (LBA 225), track 3 data 1 s (LBA 375).
constexpr int32_t kTrack2 = 225;
constexpr int32_t kTrack3 = 375;
constexpr int32_t kSectors = 450;
constexpr size_t kSectorValues = kSamplesPerSector * 2;

using test::encodeFrame;
using test::tmsf;

/// The image's bytes: audio sectors carry the code of test_discs.h (disc frame f holds f + 1), the
/// data sectors a byte pattern that would be loud if it were ever played.
std::vector<int16_t> imageSamples() {
  std::vector<int16_t> samples(static_cast<size_t>(kSectors) * kSectorValues);
  for (int64_t frame = 0; frame < int64_t{kSectors} * kSamplesPerSector; ++frame) {
    int16_t* pair = &samples[static_cast<size_t>(2 * frame)];
    if (frame >= int64_t{kTrack3} * kSamplesPerSector) {
      pair[0] = pair[1] = int16_t{0x5A5A};
    } else {
      encodeFrame(frame, pair);
    }
  }
  return samples;
}

/// Passes everything to a real device and fails the reads that touch `bad` sectors; records the
/// speeds asked for and the reads made.
class FlakyDevice final : public DriveDevice {
 public:
  FlakyDevice(std::unique_ptr<DriveDevice> inner, std::set<int32_t> bad, std::vector<int>* speeds,
              std::atomic<int>* reads)
      : inner_(std::move(inner)), bad_(std::move(bad)), speeds_(speeds), reads_(reads) {}

  std::string path() const override { return inner_->path(); }
  DriveStatus status() override { return inner_->status(); }
  bool mediaChanged() override { return inner_->mediaChanged(); }
  std::optional<LoadedDisc> loadDisc() override { return inner_->loadDisc(); }
  void unloadDisc() override { inner_->unloadDisc(); }
  bool readAudio(int32_t lba, int count, int16_t* out) override {
    ++*reads_;
    for (int32_t s = lba; s < lba + count; ++s)
      if (bad_.count(s)) return false;
    return inner_->readAudio(lba, count, out);
  }
  bool setSpeed(int speed) override {
    speeds_->push_back(speed);  // only the worker thread writes; the test reads after drain()
    return true;
  }
  bool openTray() override { return inner_->openTray(); }
  bool closeTray() override { return inner_->closeTray(); }

 private:
  std::unique_ptr<DriveDevice> inner_;
  std::set<int32_t> bad_;
  std::vector<int>* speeds_;
  std::atomic<int>* reads_;
};

class PhysicalDiscReading : public ::testing::Test {
 protected:
  PhysicalDiscReading() {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("korbix-bincue-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
    samples_ = imageSamples();
    std::ofstream(folder_ / "disc.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(samples_.data()),
               static_cast<std::streamsize>(samples_.size() * 2));
    std::ofstream(folder_ / "disc.cue") << "PERFORMER \"Test Artist\"\n"
                                           "TITLE \"Test Disc\"\n"
                                           "FILE \"disc.bin\" BINARY\n"
                                           "  TRACK 01 AUDIO\n"
                                           "    TITLE \"First\"\n"
                                           "    INDEX 01 00:00:00\n"
                                           "  TRACK 02 AUDIO\n"
                                           "    TITLE \"Second\"\n"
                                           "    INDEX 01 00:03:00\n"
                                           "  TRACK 03 MODE1/2352\n"
                                           "    INDEX 01 00:05:00\n";
  }
  ~PhysicalDiscReading() override {
    disc_.reset();
    worker_.reset();
    std::filesystem::remove_all(folder_);
  }

  std::string cue() const { return (folder_ / "disc.cue").string(); }

  DriveWorker::Opener opener(std::set<int32_t> bad = {}) {
    return [this, bad](std::string& error) -> std::unique_ptr<DriveDevice> {
      auto inner = openBinCueDrive(cue(), error);
      if (!inner) return nullptr;
      return std::make_unique<FlakyDevice>(std::move(inner), bad, &speeds_, &reads_);
    };
  }

  /// Opens the image on a worker and takes its disc, as a physical drive does.
  PhysicalDisc& load(std::set<int32_t> bad = {}) {
    worker_ = std::make_unique<DriveWorker>(opener(std::move(bad)));
    std::string error;
    EXPECT_TRUE(worker_->waitOpened(error)) << error;
    const MediaSnapshot snapshot = worker_->snapshot();
    EXPECT_EQ(snapshot.state, MediaState::ready);
    disc_ = std::make_unique<PhysicalDisc>(std::shared_ptr<DriveWorker>(worker_.get(), [](DriveWorker*) {}),
                                           cue(), snapshot.generation, snapshot.disc);
    return *disc_;
  }

  std::vector<int16_t> read(int32_t lba, int count, int* good = nullptr) {
    std::vector<int16_t> out(static_cast<size_t>(count) * kSectorValues, 1);
    const int read = disc_->readSectors(lba, count, out.data());
    if (good) *good = read;
    return out;
  }
  std::vector<int16_t> image(int32_t lba, int count) const {
    return {samples_.begin() + static_cast<ptrdiff_t>(lba * kSectorValues),
            samples_.begin() + static_cast<ptrdiff_t>((lba + count) * kSectorValues)};
  }
  static std::vector<int16_t> silence(int count) { return std::vector<int16_t>(count * kSectorValues, 0); }

  std::filesystem::path folder_;
  std::vector<int16_t> samples_;
  std::vector<int> speeds_;
  std::atomic<int> reads_{0};
  std::unique_ptr<DriveWorker> worker_;
  std::unique_ptr<PhysicalDisc> disc_;
};

TEST_F(PhysicalDiscReading, TheTocAndCdTextComeFromLibcdio) {
  const PhysicalDisc& disc = load();
  const DiscToc& toc = disc.toc();
  ASSERT_EQ(toc.tracks.size(), 3u);
  EXPECT_EQ(toc.tracks[0].startLba, 0);
  EXPECT_EQ(toc.tracks[1].startLba, kTrack2);
  EXPECT_EQ(toc.tracks[2].startLba, kTrack3);
  EXPECT_EQ(toc.tracks[0].lengthSectors, 225);
  EXPECT_EQ(toc.tracks[1].lengthSectors, 150);
  EXPECT_EQ(toc.tracks[2].lengthSectors, 75);  // a data track keeps its length
  EXPECT_TRUE(toc.tracks[0].audio);
  EXPECT_TRUE(toc.tracks[1].audio);
  EXPECT_FALSE(toc.tracks[2].audio);
  EXPECT_EQ(toc.leadOutLba, kSectors);
  EXPECT_EQ(disc.title(), "Test Artist - Test Disc");
  EXPECT_THAT(disc.trackTitles(), ElementsAre("First", "Second", ""));
  EXPECT_EQ(disc.describe(), cue());
}

TEST_F(PhysicalDiscReading, ATrackAndASeekReadTheImagesBytes) {
  load();
  int good = 0;
  EXPECT_EQ(read(kTrack2, 150, &good), image(kTrack2, 150));  // the whole of track 2, in runs
  EXPECT_EQ(good, 150);
  EXPECT_EQ(read(37, 11, &good), image(37, 11));  // back into track 1: a jump
  EXPECT_EQ(good, 11);
  EXPECT_EQ(read(224, 2, &good), image(224, 2));  // across the track boundary
}

TEST_F(PhysicalDiscReading, TheDataTrackPlaysAsSilenceWithoutBeingRead) {
  load();
  int good = 0;
  const std::vector<int16_t> out = read(kTrack3 - 5, 10, &good);
  EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 5 * kSectorValues), image(kTrack3 - 5, 5));
  EXPECT_EQ(std::vector<int16_t>(out.begin() + 5 * kSectorValues, out.end()), silence(5));
  EXPECT_EQ(good, 10);
  EXPECT_EQ(reads_.load(), 1);  // only the audio part went to the drive
  // Past the lead-out there is nothing at all.
  EXPECT_EQ(read(kSectors, 3, &good), silence(3));
  EXPECT_EQ(good, 0);
}

TEST_F(PhysicalDiscReading, ABadSectorIsSilenceAndCountedAndItsNeighboursAreRead) {
  load({110});
  int good = 0;
  const std::vector<int16_t> out = read(100, 25, &good);
  EXPECT_EQ(good, 24);
  EXPECT_EQ(worker_->badSectors(), 1u);
  for (int s = 0; s < 25; ++s) {
    const std::vector<int16_t> sector(out.begin() + s * kSectorValues, out.begin() + (s + 1) * kSectorValues);
    EXPECT_EQ(sector, s == 10 ? silence(1) : image(100 + s, 1)) << "sector " << 100 + s;
  }
  // Reading goes on after it as if nothing had happened.
  EXPECT_EQ(read(125, 25, &good), image(125, 25));
  EXPECT_EQ(good, 25);
}

TEST_F(PhysicalDiscReading, AScratchCostsBoundedReadsAndOnlyItsOwnSectors) {
  std::set<int32_t> bad;
  for (int32_t s = 60; s < 160; ++s) bad.insert(s);
  load(bad);
  int good = 0;

  // Into the scratch: the good head is kept; the run, sector 60 and sector 74 fail.
  std::vector<int16_t> out = read(50, 25, &good);
  EXPECT_EQ(good, 10);
  EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 10 * kSectorValues), image(50, 10));
  EXPECT_EQ(std::vector<int16_t>(out.begin() + 10 * kSectorValues, out.end()), silence(15));
  EXPECT_EQ(reads_.load(), 1 + 11 + 1);  // the run, 10 good sectors and 60, then 74 from the back
  EXPECT_EQ(worker_->badSectors(), 15u);

  // Inside it: the run and its last sector, nothing more.
  reads_ = 0;
  EXPECT_EQ(read(75, 25, &good), silence(25));
  EXPECT_EQ(good, 0);
  EXPECT_EQ(reads_.load(), 2);

  // Out of it: found from the back, down to the last bad sector.
  reads_ = 0;
  out = read(150, 25, &good);
  EXPECT_EQ(good, 15);
  EXPECT_EQ(std::vector<int16_t>(out.begin(), out.begin() + 10 * kSectorValues), silence(10));
  EXPECT_EQ(std::vector<int16_t>(out.begin() + 10 * kSectorValues, out.end()), image(160, 15));
  EXPECT_EQ(reads_.load(), 1 + 16);
  EXPECT_EQ(worker_->badSectors(), 15u + 25u + 10u);

  // And past it, plain runs again.
  reads_ = 0;
  EXPECT_EQ(read(175, 25, &good), image(175, 25));
  EXPECT_EQ(reads_.load(), 1);
}

TEST_F(PhysicalDiscReading, ADeadDriveCostsAtMostTheFailedReadsOfOneCall) {
  std::set<int32_t> bad;
  for (int32_t s = 0; s < kTrack3; ++s) bad.insert(s);
  load(bad);
  int good = 0;
  EXPECT_EQ(read(0, 25, &good), silence(25));
  EXPECT_EQ(good, 0);
  EXPECT_EQ(reads_.load(), SectorReader::kFailedReadsPerCall);
  EXPECT_EQ(worker_->badSectors(), 25u);
}

TEST_F(PhysicalDiscReading, TheDriveRefillsFastAfterAJumpAndPlaysSlowly) {
  load();
  read(0, SectorReader::kRefillSectors);  // the first read of a disc is a jump
  worker_->drain();
  EXPECT_THAT(speeds_, ElementsAre(SectorReader::kRefillSpeed));
  read(SectorReader::kRefillSectors, 25);  // following the play
  worker_->drain();
  EXPECT_THAT(speeds_, ElementsAre(SectorReader::kRefillSpeed, SectorReader::kPlaySpeed));
  read(SectorReader::kRefillSectors + 25, 25);  // no change, nothing asked
  read(10, 25);                                 // a seek back
  worker_->drain();
  EXPECT_THAT(speeds_,
              ElementsAre(SectorReader::kRefillSpeed, SectorReader::kPlaySpeed, SectorReader::kRefillSpeed));
}

/// The whole physical drive on the image: the drive unit's operations, and the audio that the
/// engine plays, rendered on the simulated clock.
class PhysicalDrivePlayback : public PhysicalDiscReading {
 protected:
  PhysicalDrivePlayback() {
    listener_ = clock_.addStepListener([this](int64_t now) { output_.renderUntil(now); });
  }
  ~PhysicalDrivePlayback() override {
    drive_.reset();
    clock_.removeStepListener(listener_);
  }

  PhysicalDrive& open() {
    drive_ =
        std::make_unique<PhysicalDrive>(cue(), opener(), engine_, 0, clock_, nullptr, std::chrono::hours(1));
    EXPECT_TRUE(drive_->open());
    return *drive_;
  }
  int64_t rendered() const { return static_cast<int64_t>(heard_.size() / 2); }
  int64_t heardAt(int64_t i) const { return test::decodeFrame(heard_[2 * i], heard_[2 * i + 1]); }
  /// True when rendered frames [from, to) are disc frames first, first + 1, ...
  bool heardRun(int64_t from, int64_t to, int64_t first) const {
    for (int64_t i = from; i < to; ++i)
      if (heardAt(i) != first + (i - from)) return false;
    return true;
  }
  bool silent(int64_t from, int64_t to) const {
    for (int64_t i = from; i < to; ++i)
      if (heard_[2 * i] != 0.0f || heard_[2 * i + 1] != 0.0f) return false;
    return true;
  }

  test::SimClock clock_;
  AudioEngine engine_{DiscReader::Mode::synchronous};
  std::vector<float> heard_;
  OfflineOutput output_{engine_,
                        [this](const float* s, int n) { heard_.insert(heard_.end(), s, s + 2 * n); }};
  std::unique_ptr<PhysicalDrive> drive_;
  int listener_ = 0;
};

TEST_F(PhysicalDrivePlayback, ADiscInTheDriveIsThereAtOnceWithItsIdentityAndTracks) {
  PhysicalDrive& drive = open();
  EXPECT_EQ(drive.mediaPresent(), true);
  EXPECT_EQ(drive.mode(), kModeStop);
  // Starts 150, 375, 525 (absolute): 0x0200 + 0x0500 + 0x0700.
  EXPECT_EQ(drive.mediaIdentity(), std::to_string(0x0E00));
  EXPECT_EQ(drive.numberOfTracks(), 3);
  EXPECT_EQ(drive.trackLength(2), packedMsf(150));
  EXPECT_EQ(drive.trackLength(3), packedMsf(75));
  ASSERT_NE(drive.disc(), nullptr);
  EXPECT_EQ(drive.disc()->title(), "Test Artist - Test Disc");
}

TEST_F(PhysicalDrivePlayback, PlaysTheImagesSamplesAndStopsBeforeTheDataTrack) {
  PhysicalDrive& drive = open();
  ASSERT_TRUE(drive.play(tmsf(2, 0, 0, 0), 0));
  EXPECT_EQ(drive.mode(), kModePlay);
  clock_.advance(3000);
  const int64_t track2Frames = 150 * kSamplesPerSector;
  EXPECT_TRUE(heardRun(0, track2Frames, int64_t{kTrack2} * kSamplesPerSector));
  EXPECT_TRUE(silent(track2Frames, rendered()));  // the data track is never played
  EXPECT_EQ(drive.mode(), kModeStop);
  EXPECT_EQ(drive.readErrors(), 0u);
}

TEST_F(PhysicalDrivePlayback, ASeekThenAPlayStartsWithTheSoughtSample) {
  PhysicalDrive& drive = open();
  ASSERT_TRUE(drive.seek(tmsf(1, 0, 1, 30)));  // 105 sectors into track 1
  clock_.advance(100);
  const int64_t before = rendered();
  ASSERT_TRUE(drive.play(tmsf(1, 0, 1, 30), 0));
  clock_.advance(500);
  EXPECT_TRUE(silent(0, before));
  EXPECT_TRUE(heardRun(before, rendered(), 105 * kSamplesPerSector));
  EXPECT_EQ(drive.position(), tmsf(1, 0, 1, 67));  // 105 + 37.5 sectors: sector 142 is heard
}

}  // namespace
}  // namespace korbix
