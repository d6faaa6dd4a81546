#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drives/cd_device.h"
#include "drives/drive_finder.h"
#include "widgets/string_list.h"

namespace korbix {

class Dialogs;
struct Envelope;

/// What cdMode gives when the device cannot tell its mode: none of kModeNotReady, kModeStop and
/// kModePlay, so that every caller's comparison with them reads "not that mode".
inline constexpr uint32_t kModeUnknown = 0;
/// What cdPosition gives when there is no position (-1 as a signed word).
inline constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
/// What cdDiskId gives when the disc's identity cannot be read.
inline constexpr const char* kNoDiskId = "NO-DISK";

/// The one door to the CD drives. Drives are addressed by device id, 0 for none; every operation on
/// id 0 (or on an id that was never opened) takes its failure path. Nothing about a disc is cached
/// here: every operation asks the device afresh. User-interface thread only.
class CDDrive {
 public:
  explicit CDDrive(Dialogs& dialogs);
  ~CDDrive();

  enum class FindResult { Found, NoDrive };

  /// Finds the first two drives of `finder` and opens them as CD1 and CD2, with the start-up
  /// messages for a missing drive. `NoDrive` means the program must end (exit code 0).
  FindResult findCDDrives(DriveFinder& finder);

  /// Takes the device into the unit and opens it; the new device id, or 0 when the open failed.
  uint32_t cdOpen(std::unique_ptr<CdDevice> device);

  /// The device's mode; kModeUnknown when it cannot be read.
  uint32_t cdMode(uint32_t id);
  /// False for no device or a failed request.
  bool cdMediaPresent(uint32_t id);
  /// The disk identity text "%.4X-%.4X" built from the media identity, or "NO-DISK".
  std::string cdDiskId(uint32_t id);
  /// Length of a track (0 = the current track) as packed MSF; 0 when it cannot be read.
  uint32_t cdTrackLength(uint32_t id, uint32_t track);
  /// Appends "Track 1", "Track 2", ... with their packed MSF lengths; nothing for no tracks.
  void cdListTracks(uint32_t id, StringList& list);
  /// The same, each track named by the title the disc gives it where it has one, without the disc's
  /// performer when the track has the same.
  void cdListNamedTracks(uint32_t id, StringList& list);
  /// The disc's own title (UTF-8 "performer - title"), empty where it has none.
  std::string cdDiskTitle(uint32_t id);
  /// The table of contents of the disc in the drive (track starts and lead-out, as sectors); empty
  /// for no device, no disc, or a drive that cannot tell.
  std::optional<DiscToc> cdTableOfContents(uint32_t id);
  /// Plays from `from` to `to` (packed TMSF, 0 = not given); returns at once.
  void cdPlay(uint32_t id, uint32_t from, uint32_t to);
  /// Stops the drive, but only when it plays.
  void cdStop(uint32_t id);
  /// A stopped drive (which is how a paused one reports) plays on, to the end of the play it was
  /// paused in when that lies ahead (an entry of a set goes on to its end mark, no further), else to
  /// the end of the disc; a drive in any other mode is paused.
  void cdPauseResume(uint32_t id);
  /// Opening returns at once; closing waits for the tray.
  void cdSetDoor(uint32_t id, bool close);
  /// Packed TMSF, or 0xFFFFFFFF (-1) when it cannot be read.
  uint32_t cdPosition(uint32_t id);
  /// Waits until the drive is there; shows "CAN NOT SEEK CD!" when the seek fails.
  void cdSeek(uint32_t id, uint32_t to);
  /// Arms drive `id`, sought to `from`, to play from `from` to `to` by itself on the sample at which
  /// drive `partnerId` has played up to `at` (CdDevice::armPlay). False when the drives cannot; then
  /// the caller starts the play itself. Every other command to drive `id` takes the arm back.
  bool cdArmPlay(uint32_t id, uint32_t from, uint32_t to, uint32_t partnerId, uint32_t at);
  /// Leaves drive `id`, which plays now, its next start for when it has played to its own end: sought
  /// to `from` by then, armed as cdArmPlay, its channel set to `volumeWord` (if given) and following
  /// `envelope` (if given) in `track` (CdDevice::armPlayAfterEnd). False when the drive cannot. Every
  /// other command to the drive takes it back.
  bool cdArmPlayAfterEnd(uint32_t id, uint32_t from, uint32_t to, uint32_t partnerId, uint32_t at,
                         uint32_t track, const Envelope* envelope, std::optional<uint32_t> volumeWord);
  /// True while the arm of drive `id` is one of cdArmPlayAfterEnd still waiting for the drive's end.
  bool cdArmWaitsForEnd(uint32_t id);
  /// The tempo drive `id` plays at now, as a ratio of the disc's own speed (1.08: 8 % faster): what
  /// the engine does, a set's glide included; 1 for a drive that cannot tell.
  double cdTempo(uint32_t id);
  /// Whether that tempo follows a plan of the drive's play (a set's beat-matched transition), not
  /// its fader.
  bool cdTempoFollowsPlan(uint32_t id);
  /// Sets the tempo of drive `id`, as a DJ's fader (AudioEngine::setTempo); false when it cannot.
  bool cdSetTempo(uint32_t id, double ratio);
  /// Whether drive `id` keeps the key whatever its tempo; false for one that cannot.
  bool cdKeyLock(uint32_t id);
  /// Turns the key lock of drive `id` on or off; false when it cannot.
  bool cdSetKeyLock(uint32_t id, bool on);
  /// While drive `id` plays, its channel follows `envelope` at its position in `track`
  /// (CdDevice::followEnvelope); nullptr ends that. False when the drive cannot.
  bool cdFollowEnvelope(uint32_t id, uint32_t track, const Envelope* envelope);
  /// The envelope drive `id` follows goes on while it plays, to its end, and ends once it stops.
  void cdFollowToItsEnd(uint32_t id);
  /// Takes back an arm of drive `id` that has not started it yet.
  void cdDisarm(uint32_t id);
  /// Drive `id`'s starts from `timing->from` are timed by it from now on, to the sample and in
  /// tempo (CdDevice::setStartTiming); none: no start is. False when the drive cannot.
  bool cdTimeStart(uint32_t id, const std::optional<StartTiming>& timing);
  /// When the last arm of drive `id` has started it: the CD frames past its point at which it did.
  std::optional<int32_t> cdArmedStartLateness(uint32_t id);
  /// Whether drive `id` could be armed on drive `partnerId` once sought: asked before a seek that
  /// is only worth making for an arm.
  bool cdCanArm(uint32_t id, uint32_t partnerId);
  /// True while the last arm of drive `id` stands or has started it, with no other command to the
  /// drive since (a user's play, stop, seek or tray takes it back).
  bool cdArmHolds(uint32_t id);
  /// The number of tracks on the disc in drive `id`; 0 when it cannot be read.
  int32_t cdTrackCount(uint32_t id);

  uint32_t cd1DeviceId = 0;
  uint32_t cd2DeviceId = 0;

  /// The device behind an id, or nullptr.
  CdDevice* device(uint32_t id) const;

 private:
  /// The engine's drive that plays the disc of device `id` (its tempo, its key lock), or nullptr.
  SoftwareDrive* playbackOf(uint32_t id) const;

  Dialogs& dialogs_;
  std::vector<std::unique_ptr<CdDevice>> devices_;  // id = index + 1
};

/// Reads a media identity text as a number, the way the identity is built (stops quietly at the
/// first non-digit or before an overflow), and formats it as "%.4X-%.4X".
std::string diskIdFromIdentityText(const std::string& identityText);

/// A track's name from its title and the disc's (both "performer - title" or a title alone): the
/// track's title without the performer when that is the disc's.
std::string trackNameOf(const std::string& trackTitle, const std::string& discTitle);

}  // namespace korbix
