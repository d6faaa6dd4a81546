/*
 * Plays a CD drive from a script: setters store the answers, and the queries here log themselves
 * and return what is stored. The commands from play to setDoor log first, then check whether they
 * are set to fail. Only a command that succeeds with following on changes the stored mode,
 * position or media state, which later queries report. The finder gives its devices away, so a
 * test keeps a reference or the shared log to look at them afterwards.
 */
#include "support/scripted_cd_device.h"

#include <algorithm>
#include <cstdio>

#include "cdtime/cd_time.h"

namespace korbix::test {

ScriptedCdDevice::ScriptedCdDevice(std::string name) : name_(std::move(name)) {}

std::string ScriptedCdDevice::hex(uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", static_cast<unsigned>(value));
  return buffer;
}

void ScriptedCdDevice::setTracks(std::vector<uint32_t> lengthsMsf) {
  tracks_ = std::move(lengthsMsf);
}

void ScriptedCdDevice::setTrackCount(std::optional<int32_t> count) {
  // An empty count is itself an answer, a failing request, so a separate flag tells it from no
  // override. Once set, the count no longer follows the tracks.
  trackCountOverride_ = count;
  trackCountOverridden_ = true;
}

void ScriptedCdDevice::setPosition(std::optional<uint32_t> tmsf) {
  position_ = tmsf;
  // position() asks a source before it looks at the fixed value, so a source left in place would
  // hide this one.
  positionSource_ = nullptr;
}

void ScriptedCdDevice::failCommand(Command command, bool fail) {
  // Erasing first keeps a command in the list at most once.
  std::erase(failing_, command);
  if (fail) failing_.push_back(command);
}

bool ScriptedCdDevice::fails(Command command) const {
  return std::find(failing_.begin(), failing_.end(), command) != failing_.end();
}

void ScriptedCdDevice::loadThreeTrackDisc(std::string identityText) {
  setMediaPresent(true);
  setIdentity(std::move(identityText));
  setTracks({packMsf(3, 20, 10), packMsf(4, 27, 0), packMsf(2, 5, 0)});
  setPosition(packTmsf(1, packMsf(0, 0, 0)));
  setCurrentTrack(1);
}

int ScriptedCdDevice::calls(const std::string& line) const {
  return static_cast<int>(std::count(log_->begin(), log_->end(), line));
}

ScriptedCdDevice::Log ScriptedCdDevice::commands() const {
  static const std::vector<std::string> kQueries = {
      "mode", "mediaPresent", "mediaIdentity", "numberOfTracks", "currentTrack", "trackLength", "position"};
  Log result;
  for (const std::string& line : *log_) {
    // Cuts the arguments off, so "trackLength 3" is matched as "trackLength"; a line without a
    // space is taken whole.
    const std::string word = line.substr(0, line.find(' '));
    if (std::find(kQueries.begin(), kQueries.end(), word) == kQueries.end()) result.push_back(line);
  }
  return result;
}

bool ScriptedCdDevice::open() {
  record("open");
  opened_ = openResult_;
  return openResult_;
}

std::optional<uint32_t> ScriptedCdDevice::mode() {
  record("mode");
  return mode_;
}

std::optional<bool> ScriptedCdDevice::mediaPresent() {
  record("mediaPresent");
  return mediaPresent_;
}

std::optional<std::string> ScriptedCdDevice::mediaIdentity() {
  record("mediaIdentity");
  return identity_;
}

std::optional<int32_t> ScriptedCdDevice::numberOfTracks() {
  record("numberOfTracks");
  if (trackCountOverridden_) return trackCountOverride_;
  return static_cast<int32_t>(tracks_.size());
}

std::optional<uint32_t> ScriptedCdDevice::currentTrack() {
  record("currentTrack");
  return currentTrack_;
}

std::optional<uint32_t> ScriptedCdDevice::trackLength(uint32_t track) {
  record("trackLength " + std::to_string(track));
  // Tracks count from 1: with three tracks, 1 to 3 are answered, while 0 and 4 give an empty
  // result.
  if (failTrackLengths_ || track == 0 || track > tracks_.size()) return std::nullopt;
  return tracks_[track - 1];
}

std::optional<uint32_t> ScriptedCdDevice::position() {
  record("position");
  if (positionSource_) return positionSource_();
  return position_;
}

bool ScriptedCdDevice::play(uint32_t from, uint32_t to) {
  record("play " + hex(from) + " " + hex(to));
  if (fails(Command::Play)) return false;
  if (follow_) {
    mode_ = kModePlay;
    // A zero start leaves the stored position where it was.
    if (from != 0) position_ = from;
  }
  return true;
}

bool ScriptedCdDevice::stop() {
  record("stop");
  if (fails(Command::Stop)) return false;
  if (follow_) mode_ = kModeStop;
  return true;
}

bool ScriptedCdDevice::pause() {
  record("pause");
  if (fails(Command::Pause)) return false;
  if (follow_) mode_ = kModeStop;
  return true;
}

bool ScriptedCdDevice::seek(uint32_t to) {
  record("seek " + hex(to));
  if (fails(Command::Seek)) return false;
  if (follow_) {
    position_ = to;
    mode_ = kModeStop;
  }
  return true;
}

bool ScriptedCdDevice::setDoor(bool close) {
  record(close ? "door close" : "door open");
  if (fails(Command::Door)) return false;
  if (follow_) {
    mediaPresent_ = close;
    mode_ = close ? kModeStop : kModeNotReady;
  }
  return true;
}

ScriptedCdDevice& ScriptedDriveFinder::add(std::string name) {
  auto device = std::make_unique<ScriptedCdDevice>(std::move(name));
  // Taken before the move; the device keeps its heap address, so the reference holds until the
  // device's owner destroys it.
  ScriptedCdDevice& result = *device;
  devices_.push_back(std::move(device));
  return result;
}

std::vector<std::unique_ptr<CdDevice>> ScriptedDriveFinder::findDrives() {
  ++timesAsked_;
  std::vector<std::unique_ptr<CdDevice>> result;
  // Empties the finder's list, so a second call returns no drives unless more were added in
  // between.
  result.swap(devices_);
  return result;
}

}  // namespace korbix::test
