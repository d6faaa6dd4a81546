#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "discs/disc_source.h"

namespace korbix {

class SoftwareDrive;
struct Envelope;

/// Device modes as the CD drive operations report them.
inline constexpr uint32_t kModeNotReady = 524;
inline constexpr uint32_t kModeStop = 525;
inline constexpr uint32_t kModePlay = 526;

/// How a start of a drive is timed beyond what a packed position can say, for a beat-matched start:
/// it applies to a play, seek or arm from `from` (packed TMSF) alone. The drive starts `samplesPast`
/// sample frames into that CD frame, and reads at `startRatio` to the disc's speed from its first
/// sample; once it reaches `glideFrom` (sample frames from its track's start) its ratio moves
/// linearly to `endRatio` over `glideFrames` of the track. While its starts are timed, the drive
/// keeps the key of what it plays whatever its tempo when `keyLock` is on.
struct StartTiming {
  uint32_t from = 0;
  int32_t samplesPast = 0;
  double startRatio = 1.0;
  std::optional<int64_t> glideFrom;
  int64_t glideFrames = 0;
  double endRatio = 1.0;
  bool keyLock = false;
  bool operator==(const StartTiming&) const = default;
};

/// What the drive operations need of one CD drive, in their own terms. Positions are packed TMSF
/// (track, minutes, seconds, frames in bytes 0 to 3), lengths packed MSF (minutes, seconds, frames in
/// bytes 0 to 2). An empty optional or `false` is a request that failed at the device.
///
/// All calls come from the user-interface thread.
class CdDevice {
 public:
  virtual ~CdDevice() = default;

  /// A name for messages and listings: "/dev/sr0", "virtual drive 1".
  virtual std::string name() const = 0;

  /// Opens the device for use; false when it cannot be opened.
  virtual bool open() = 0;

  /// kModeNotReady, kModeStop or kModePlay (or another device-specific number). A paused drive
  /// reports kModeStop.
  virtual std::optional<uint32_t> mode() = 0;
  virtual std::optional<bool> mediaPresent() = 0;
  /// The media identity number of the disc in the drive, as decimal text.
  virtual std::optional<std::string> mediaIdentity() = 0;
  virtual std::optional<int32_t> numberOfTracks() = 0;
  virtual std::optional<uint32_t> currentTrack() = 0;
  /// The names the disc carries (CD-Text, a cue sheet's TITLE and PERFORMER, the tags of its
  /// files) as UTF-8: "performer - title" of the disc, and one per track; empty where it has none.
  virtual std::string discTitle() { return {}; }
  virtual std::vector<std::string> discTrackTitles() { return {}; }
  /// The disc's table of contents as the drive holds it (track starts and the lead-out), read
  /// without touching the disc; empty when there is no disc or the drive cannot tell.
  virtual std::optional<DiscToc> tableOfContents() { return std::nullopt; }
  /// Length of a track (from 1) as packed MSF.
  virtual std::optional<uint32_t> trackLength(uint32_t track) = 0;
  /// The play position as packed TMSF.
  virtual std::optional<uint32_t> position() = 0;

  /// Plays from `from` to `to` (packed TMSF); 0 means not given: from the current position, to the
  /// end of the disc. Returns at once.
  virtual bool play(uint32_t from, uint32_t to) = 0;
  virtual bool stop() = 0;
  virtual bool pause() = 0;
  /// Plays on from where a pause (or a stop) left the device: up to the end of the play it
  /// interrupted when that lies ahead, else to the end of the disc (a play without from and to).
  virtual bool resume() { return play(0, 0); }
  /// Positions the drive at `to` (packed TMSF) and returns when it is there.
  virtual bool seek(uint32_t to) = 0;
  /// Opening returns at once; closing returns when the tray is closed.
  virtual bool setDoor(bool close) = 0;

  /// Arms a play from `from` to `to` that the device starts by itself, on the sample at which
  /// `partner` has played up to `at` (or has stopped at its own end before it): a drive sought to
  /// `from` then starts on time whatever the user-interface thread is doing. False when the device
  /// cannot do that with this partner; then nothing is armed. Any command to the device takes the arm
  /// back, but a play from `from` to `to` finds the device playing from the arm and leaves it so.
  virtual bool armPlay(uint32_t /*from*/, uint32_t /*to*/, CdDevice& /*partner*/, uint32_t /*at*/) {
    return false;
  }
  /// Arms the device, which plays now, to do by itself once it has played to its own end: stand at
  /// `from`, then play from there to `to` on the sample at which `partner` has played up to `at`,
  /// as armPlay; its channel then follows `envelope` (if given) in track `track`. So the next start
  /// of a drive that is still playing is armed without anybody seeking it at its end. False when the
  /// device cannot; then nothing is armed. Any command to the device takes it back.
  virtual bool armPlayAfterEnd(uint32_t /*from*/, uint32_t /*to*/, CdDevice& /*partner*/, uint32_t /*at*/,
                               uint32_t /*track*/, const Envelope* /*envelope*/,
                               std::optional<uint32_t> /*volumeWord*/) {
    return false;
  }
  /// True while an arm of armPlayAfterEnd waits for the device's own end.
  virtual bool armWaitsForEnd() { return false; }
  /// Takes back an arm that has not started the device yet.
  virtual void disarm() {}
  /// When the last arm has started the device: how many CD frames after the partner reached `at` its
  /// first sample was heard, a part of a frame counted as a whole one (0: on the very sample).
  virtual std::optional<int32_t> armedStartLateness() { return std::nullopt; }
  /// From now on, while the device plays, its channel's level follows `envelope` at its position in
  /// track `track` (AudioEngine::followEnvelope); nullptr ends that. False when the device cannot.
  virtual bool followEnvelope(uint32_t /*track*/, const Envelope* /*envelope*/) { return false; }
  /// The envelope the device follows goes on while it plays, and ends once it stops.
  virtual void followToItsEnd() {}
  /// From now on, the starts from `timing->from` are timed by it; none: no start is. False when the
  /// device cannot time a start (a drive that plays through no engine of ours); then its starts are
  /// at the disc's speed, on the frame.
  virtual bool setStartTiming(const std::optional<StartTiming>& /*timing*/) { return false; }
  /// The software drive that plays this device through the audio engine, if any: what an arm watches.
  virtual SoftwareDrive* softwareDrive() { return nullptr; }
};

}  // namespace korbix
