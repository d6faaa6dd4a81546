#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drives/cd_device.h"
#include "drives/drive_worker.h"
#include "drives/physical_drive_finder.h"
#include "drives/software_drive.h"

namespace korbix {

class AudioEngine;
class Clock;
class PhysicalDisc;

/// A CD drive of the machine, played digitally: the drive's worker (DriveWorker) watches its tray
/// and media and reads its audio; a SoftwareDrive plays the disc through the audio engine, so
/// positions, play, pause and seek behave exactly as for a virtual drive.
///
/// Disc changes follow the drive: a look at the drive (every mediaPresent, which the deck refresh
/// asks on every tick) that finds no disc takes the disc out of playback; one that finds a new disc
/// puts it in. A disc swapped between two looks is first reported as no media once, since the decks
/// learn of a new disc only by seeing the drive empty. While the drive spins a disc up the mode is
/// not ready (524). A drive that no longer answers (unplugged) fails every request, which the
/// drive unit reads as no disc.
///
/// User-interface thread only, like every CdDevice.
class PhysicalDrive final : public CdDevice {
 public:
  /// How long a look at an idle drive may take before it answers from the last look. A status
  /// request takes a millisecond or two; a drive that takes longer must not hold up the interface
  /// thread, on which the set player times its mixes.
  static constexpr std::chrono::milliseconds kLookWait{30};

  /// `onProblem` hears, on this thread, why the drive could not be opened. The engine and the clock
  /// must outlive the drive; `voice` is the engine voice the drive plays on.
  PhysicalDrive(std::string path, DriveWorker::Opener opener, AudioEngine& engine, int voice,
                const Clock& clock, std::function<void(const std::string&)> onProblem = {},
                std::chrono::milliseconds lookWait = kLookWait);
  ~PhysicalDrive() override;

  std::string name() const override { return path_; }
  /// Opens the device on its worker and takes the first look, so a disc already in the drive is
  /// there at once. False (and `openError()`) when the device cannot be opened.
  bool open() override;
  std::optional<uint32_t> mode() override;
  std::optional<bool> mediaPresent() override;
  std::optional<std::string> mediaIdentity() override;
  std::string discTitle() override;
  std::vector<std::string> discTrackTitles() override;
  std::optional<DiscToc> tableOfContents() override;
  std::optional<int32_t> numberOfTracks() override;
  std::optional<uint32_t> currentTrack() override;
  std::optional<uint32_t> trackLength(uint32_t track) override;
  std::optional<uint32_t> position() override;
  bool play(uint32_t from, uint32_t to) override;
  bool stop() override;
  bool pause() override;
  bool resume() override { return playback_.resume(); }
  bool seek(uint32_t to) override;
  bool armPlay(uint32_t from, uint32_t to, CdDevice& partner, uint32_t at) override {
    return playback_.armPlay(from, to, partner, at);
  }
  bool armPlayAfterEnd(uint32_t from, uint32_t to, CdDevice& partner, uint32_t at, uint32_t track,
                       const Envelope* envelope, std::optional<uint32_t> volumeWord) override {
    return playback_.armPlayAfterEnd(from, to, partner, at, track, envelope, volumeWord);
  }
  bool armWaitsForEnd() override { return playback_.armWaitsForEnd(); }
  void disarm() override { playback_.disarm(); }
  std::optional<int32_t> armedStartLateness() override { return playback_.armedStartLateness(); }
  SoftwareDrive* softwareDrive() override { return &playback_; }
  bool followEnvelope(uint32_t track, const Envelope* envelope) override {
    return playback_.followEnvelope(track, envelope);
  }
  void followToItsEnd() override { playback_.followToItsEnd(); }
  bool setStartTiming(const std::optional<StartTiming>& timing) override {
    return playback_.setStartTiming(timing);
  }
  /// Opening takes the disc out of playback and returns at once while the tray moves; closing
  /// waits for the tray, after which the drive spins the disc up.
  bool setDoor(bool close) override;

  /// Why open() failed, for the user ("" when it did not).
  const std::string& openError() const { return openError_; }
  /// Sectors of this drive's discs that could not be read and were played as silence.
  uint64_t readErrors() const;
  /// The drive's vendor and model, once open ("" where the drive does not say).
  std::string vendor() const;
  std::string model() const;
  /// The disc being played, or nullptr: its CD-Text titles are there for the library to use.
  const PhysicalDisc* disc() const;

  /// The worker, for tests that wait for it; nullptr until open() succeeded.
  DriveWorker* worker() const { return worker_.get(); }

 private:
  std::optional<bool> follow(const MediaSnapshot& snapshot);
  void takeOut();

  std::string path_;
  DriveWorker::Opener opener_;
  std::function<void(const std::string&)> onProblem_;
  std::chrono::milliseconds lookWait_;
  std::string openError_;
  // The worker outlives the playback that reads through it: members go in reverse order.
  std::shared_ptr<DriveWorker> worker_;
  SoftwareDrive playback_;
  uint64_t heldGeneration_ = 0;  // the disc in playback; 0 for none
};

/// What PhysicalDriveFinder needs to make the machine's drives: each a PhysicalDrive on the kernel
/// device (openCdDrive), playing on engine voice 0 (CD1) or 1 (CD2). `onProblem` hears why a drive
/// cannot be opened (no permission, not a CD drive), to be shown to the user. The engine and the
/// clock must outlive the drives.
PhysicalDriveFinder::Factory physicalDriveFactory(AudioEngine& engine, const Clock& clock,
                                                  std::function<void(const std::string&)> onProblem = {});

}  // namespace korbix
