#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "device/cd_drive.h"
#include "drives/drive_finder.h"
#include "fake_aux_mixer.h"
#include "scripted_dialogs.h"
#include "sim_platform.h"

namespace korbix::test {

/// A drive that opens and never holds a disc: for tests that need drives to be there, not what
/// they play.
class EmptyCdDevice final : public CdDevice {
 public:
  std::string name() const override { return "empty drive"; }
  bool open() override { return true; }
  std::optional<uint32_t> mode() override { return kModeStop; }
  std::optional<bool> mediaPresent() override { return false; }
  std::optional<std::string> mediaIdentity() override { return std::nullopt; }
  std::optional<int32_t> numberOfTracks() override { return std::nullopt; }
  std::optional<uint32_t> currentTrack() override { return std::nullopt; }
  std::optional<uint32_t> trackLength(uint32_t) override { return std::nullopt; }
  std::optional<uint32_t> position() override { return std::nullopt; }
  bool play(uint32_t, uint32_t) override { return false; }
  bool stop() override { return false; }
  bool pause() override { return false; }
  bool seek(uint32_t) override { return false; }
  bool setDoor(bool) override { return true; }
};

/// Gives the drives it was handed, in order.
class ListDriveFinder final : public DriveFinder {
 public:
  explicit ListDriveFinder(std::vector<std::unique_ptr<CdDevice>> drives) : drives_(std::move(drives)) {}
  std::vector<std::unique_ptr<CdDevice>> findDrives() override { return std::move(drives_); }

 private:
  std::vector<std::unique_ptr<CdDevice>> drives_;
};

/// The simulated platform the program's parts run on in a test: a clock that moves only when told,
/// the pump and Timer1 on it, scripted boxes, a volume mixer of three channels and the drive unit,
/// in a temporary working directory of the test's own.
///
/// A test hands its drives to `addDrive` (in finder order: CD1 first); `findDrives` then runs the
/// drive search as the start-up does.
class PlatformFixture : public ::testing::Test {
 protected:
  PlatformFixture();
  ~PlatformFixture() override;

  /// Takes a drive for the finder; returns it for scripting (it stays owned by the drive unit).
  template <typename Device>
  Device* addDrive(std::unique_ptr<Device> drive) {
    Device* raw = drive.get();
    pendingDrives_.push_back(std::move(drive));
    return raw;
  }

  /// Two empty drives, for tests of what does not need a disc.
  void addEmptyDrives() {
    addDrive(std::make_unique<EmptyCdDevice>());
    addDrive(std::make_unique<EmptyCdDevice>());
  }

  /// Runs the drive search on the drives added so far.
  CDDrive::FindResult findDrives();

  /// The rescue copies kept so far in `rescueDirectory`, with their folder.
  QStringList rescueCopies() const;

  /// A file of the working directory.
  QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
  bool fileExists(const QString& name) const;
  QByteArray readFile(const QString& name) const;
  void writeFile(const QString& name, const QByteArray& bytes) const;

  /// Advances the simulated time (timers fire) and lets Qt's pending events run.
  void advance(int64_t ms);

  SimClock clock;
  SimPump pump{clock};
  SimTicker timer1{clock};
  ScriptedDialogs dialogs;
  FakeAuxMixer mixer{
      {{kTechnologyAuxIn, 0xFFFFFFFF}, {kTechnologyCdAudio, 0xFFFFFFFF}, {kTechnologyMaster, 0xFFFFFFFF}}};
  std::unique_ptr<CDDrive> drives;
  /// Where a save that fails keeps its rescue copies: a folder of the test's own, created by the
  /// first copy.
  QString rescueDirectory;

 private:
  QTemporaryDir dir_;
  QTemporaryDir rescueRoot_;
  QString previousDir_;
  std::vector<std::unique_ptr<CdDevice>> pendingDrives_;
};

}  // namespace korbix::test
