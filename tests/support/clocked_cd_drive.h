#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/clock.h"
#include "support/scripted_cd_device.h"
#include "support/test_discs.h"

namespace korbix::test {

/// A drive whose play position follows a clock at 75 frames a second, for tests and benchmarks that
/// play a set: told to play from/to, it plays on by itself (mode 526) and stops at "to"; a seek moves
/// its position; opening the door takes the disc out of reach until the door closes again or another
/// disc is inserted. A play that stops at the start of a track by itself leaves the drive at the end
/// of the track it played, as a software drive reports it. Every call is logged as by ScriptedCdDevice, whose
/// scripted answers hold the drive's state.
///
/// The position is worked out from the clock whenever it is asked for, so the drive runs on the
/// simulated clock in tests and on the real one in benchmarks alike.
class ClockedCdDrive final : public ScriptedCdDevice {
 public:
  ClockedCdDrive(const Clock& clock, std::string name);

  /// Puts `disc` into the drive and closes the door: media present, stopped at track 1, 00:00'00.
  /// The drive reports the disc's tracks and the media identity its table of contents gives.
  void insertDisc(const FakeDisc& disc);
  /// Opens the door and takes the disc away (a door command will not bring it back).
  void removeDisc();
  bool doorOpen() const { return doorOpen_; }
  bool playing();
  /// Position in frames from the start of the disc.
  int32_t discFrame();
  /// How many door-open commands the drive got.
  int doorOpens() const { return doorOpens_; }
  /// How many commands (play, stop, pause, seek, door) the drive got: the length of `commands()`
  /// after "open", without building it.
  size_t commandCount() const { return commandCount_; }

  /// Called with the clock's time whenever a play command starts the drive.
  void setOnPlay(std::function<void(int64_t nowMs)> onPlay) { onPlay_ = std::move(onPlay); }

  /// Packed TMSF of a position in a track (frames from the track's start).
  static uint32_t tmsf(int32_t track, int32_t frames);

  // --- CdDevice ---
  std::optional<uint32_t> mode() override;
  std::optional<uint32_t> position() override;
  std::optional<uint32_t> currentTrack() override;
  bool play(uint32_t from, uint32_t to) override;
  bool stop() override;
  bool pause() override;
  bool seek(uint32_t to) override;
  bool setDoor(bool close) override;

 private:
  /// Moves the play position on to the clock's time, stopping at the end point.
  void advance();
  void halt();
  void publish();
  bool hasMedia() const { return hasDisc_ && !doorOpen_; }
  int32_t trackStart(int32_t track) const;
  int32_t discLength() const;
  /// Absolute frame of a packed TMSF, or nullopt when it names no track of the disc.
  std::optional<int32_t> absoluteOf(uint32_t tmsfWord) const;
  uint32_t tmsfOfAbsolute(int32_t frame) const;

  const Clock& clock_;
  bool hasDisc_ = false;
  std::vector<int32_t> trackFrames_;  // the disc's tracks, back to back from frame 0
  bool doorOpen_ = true;
  bool playing_ = false;
  bool reachedEnd_ = false;  // the last play stopped at its end point by itself
  int32_t frame_ = 0;        // absolute position (frames from the start of the disc)
  int32_t playFrom_ = 0;     // where the running play began
  int32_t endFrame_ = 0;     // where the running play stops
  int64_t startedMs_ = 0;    // clock time at which the play began
  int doorOpens_ = 0;
  size_t commandCount_ = 0;
  std::function<void(int64_t)> onPlay_;
};

}  // namespace korbix::test
