#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drives/cd_device.h"
#include "drives/drive_finder.h"

namespace korbix::test {

/// A CdDevice whose answers the test scripts and that records every call it gets.
///
/// Every query answers what was set last; an empty optional makes that request fail. The call log
/// holds one line per call, with its arguments as eight-digit hex words:
///   "open", "mode", "mediaPresent", "mediaIdentity", "numberOfTracks", "currentTrack",
///   "trackLength 3", "position", "play 0x00000105 0x00000005", "stop", "pause",
///   "seek 0x00000105", "door open", "door close".
/// `commands()` is the same log without the queries, which is what most tests assert on.
///
/// By default the scripted state does not react to commands. With `followCommands(true)` it behaves
/// like a plain drive: play sets the mode to play (and the position to `from` when given), stop and
/// pause set it to stop (a paused drive reports stop), seek sets the position, the door takes the
/// media out or puts it back.
class ScriptedCdDevice : public CdDevice {
 public:
  using Log = std::vector<std::string>;

  explicit ScriptedCdDevice(std::string name = "scripted drive");

  // --- script ---
  void setOpenResult(bool ok) { openResult_ = ok; }
  void setMode(std::optional<uint32_t> mode) { mode_ = mode; }
  void setMediaPresent(std::optional<bool> present) { mediaPresent_ = present; }
  void setIdentity(std::optional<std::string> text) { identity_ = std::move(text); }
  /// The disc's tracks as packed MSF lengths; the track count follows unless set with setTrackCount.
  void setTracks(std::vector<uint32_t> lengthsMsf);
  /// The disc the deck tests start with: identity `identityText`, three tracks of 3:20'10, 4:27'00
  /// and 2:05'00, stopped at the start of track 1.
  void loadThreeTrackDisc(std::string identityText);
  /// Overrides the track count (empty: the request fails).
  void setTrackCount(std::optional<int32_t> count);
  /// Makes trackLength fail for every track.
  void failTrackLengths(bool fail = true) { failTrackLengths_ = fail; }
  void setCurrentTrack(std::optional<uint32_t> track) { currentTrack_ = track; }
  /// The names the disc carries, as CD-Text or a cue sheet gives them.
  void setTitles(std::string disc, std::vector<std::string> tracks) {
    discTitle_ = std::move(disc);
    trackTitles_ = std::move(tracks);
  }
  /// The table of contents the drive reports (empty: it cannot tell).
  void setTableOfContents(std::optional<DiscToc> toc) { toc_ = std::move(toc); }
  /// A fixed position (packed TMSF); drops a position source.
  void setPosition(std::optional<uint32_t> tmsf);
  /// Asked on every position request, e.g. to follow a simulated clock; an empty function drops it.
  void setPositionSource(std::function<std::optional<uint32_t>()> source) {
    positionSource_ = std::move(source);
  }

  enum class Command { Play, Stop, Pause, Seek, Door };
  /// Makes a command report failure to its caller (it is still logged).
  void failCommand(Command command, bool fail = true);
  void followCommands(bool on = true) { follow_ = on; }

  // --- record ---
  const Log& log() const { return *log_; }
  Log commands() const;
  /// How many times the log holds `line` (a query such as "mediaIdentity", or a command).
  int calls(const std::string& line) const;
  void clearLog() { log_->clear(); }
  /// The log, kept alive after the device is gone (a drive that a finder listed but nobody took).
  std::shared_ptr<const Log> sharedLog() const { return log_; }
  bool opened() const { return opened_; }

  /// "0x%08X", the form of the arguments in the log.
  static std::string hex(uint32_t value);

  // --- CdDevice ---
  std::string name() const override { return name_; }
  bool open() override;
  std::optional<uint32_t> mode() override;
  std::optional<bool> mediaPresent() override;
  std::optional<std::string> mediaIdentity() override;
  std::optional<int32_t> numberOfTracks() override;
  std::optional<uint32_t> currentTrack() override;
  std::optional<uint32_t> trackLength(uint32_t track) override;
  std::string discTitle() override { return discTitle_; }
  std::vector<std::string> discTrackTitles() override { return trackTitles_; }
  std::optional<DiscToc> tableOfContents() override { return toc_; }
  std::optional<uint32_t> position() override;
  bool play(uint32_t from, uint32_t to) override;
  bool stop() override;
  bool pause() override;
  bool seek(uint32_t to) override;
  bool setDoor(bool close) override;

 private:
  void record(std::string line) { log_->push_back(std::move(line)); }
  bool fails(Command command) const;

  std::string name_;
  std::string discTitle_;
  std::vector<std::string> trackTitles_;
  std::optional<DiscToc> toc_;
  std::shared_ptr<Log> log_ = std::make_shared<Log>();
  bool openResult_ = true;
  bool opened_ = false;
  std::optional<uint32_t> mode_ = kModeStop;
  std::optional<bool> mediaPresent_ = true;
  std::optional<std::string> identity_ = std::string("0");
  std::vector<uint32_t> tracks_;
  std::optional<int32_t> trackCountOverride_;
  bool trackCountOverridden_ = false;
  bool failTrackLengths_ = false;
  std::optional<uint32_t> currentTrack_ = 1;
  std::optional<uint32_t> position_ = 0;
  std::function<std::optional<uint32_t>()> positionSource_;
  std::vector<Command> failing_;
  bool follow_ = false;
};

/// A DriveFinder that lists the devices a test gives it, in that order, once.
class ScriptedDriveFinder final : public DriveFinder {
 public:
  /// Adds a scripted drive and returns it for scripting; the finder owns it until findDrives.
  ScriptedCdDevice& add(std::string name);
  /// Adds any device.
  void add(std::unique_ptr<CdDevice> device) { devices_.push_back(std::move(device)); }

  std::vector<std::unique_ptr<CdDevice>> findDrives() override;
  int timesAsked() const { return timesAsked_; }

 private:
  std::vector<std::unique_ptr<CdDevice>> devices_;
  int timesAsked_ = 0;
};

}  // namespace korbix::test
