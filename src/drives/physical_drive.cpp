/*
 * Feeds what the drive worker sees into a software playback, so that a real drive answers like any
 * other CdDevice. Looks reach follow(), which puts the disc into playback or takes it out and
 * records its number in heldGeneration_; the transport and position calls then go straight to
 * playback_. Until open() has succeeded worker_ is null, and the functions that need it return an
 * empty or false result.
 */
#include "drives/physical_drive.h"

#include <cstdio>

#include "drives/cdio_device.h"
#include "drives/physical_disc.h"

namespace korbix {

// playback_ is given path_ because the parameter has been moved from by then, so path_ must stay
// declared before playback_.
PhysicalDrive::PhysicalDrive(std::string path, DriveWorker::Opener opener, AudioEngine& engine, int voice,
                             const Clock& clock, std::function<void(const std::string&)> onProblem,
                             std::chrono::milliseconds lookWait)
    : path_(std::move(path)),
      opener_(std::move(opener)),
      onProblem_(std::move(onProblem)),
      lookWait_(lookWait),
      playback_(engine, voice, path_, clock) {}

PhysicalDrive::~PhysicalDrive() {
  takeOut();  // the engine's reader lets go of the disc before the worker ends
}

// worker_ is set only on success, so after a failure a later call tries again with a new worker;
// that is why opener_ is copied here and not moved. It must be set before follow(), which hands it
// to the new PhysicalDisc.
bool PhysicalDrive::open() {
  if (worker_) return true;
  auto worker = std::make_shared<DriveWorker>(opener_);
  if (!worker->waitOpened(openError_)) {
    if (openError_.empty()) openError_ = path_ + ": the CD drive cannot be opened.";
    if (onProblem_) {
      onProblem_(openError_);
    } else {
      std::fprintf(stderr, "korbix: %s\n", openError_.c_str());
    }
    return false;
  }
  worker_ = std::move(worker);
  playback_.open();
  follow(worker_->snapshot());
  return true;
}

// Returns nullopt for a drive that is gone, false for no media and true when the disc is in
// playback. With disc 3 held, a snapshot of disc 4 ejects 3 and gives false; the next call with
// disc 4 finds nothing held, inserts it and gives true.
std::optional<bool> PhysicalDrive::follow(const MediaSnapshot& snapshot) {
  if (snapshot.state == MediaState::gone) {
    takeOut();
    return std::nullopt;
  }
  if (snapshot.state != MediaState::ready || !snapshot.disc) {
    takeOut();
    return false;
  }
  if (heldGeneration_ != 0 && heldGeneration_ != snapshot.generation) {
    // Another disc since the last look: the deck must see the drive empty once to read it.
    takeOut();
    return false;
  }
  // Zero can mean "none" because MediaTracker raises the generation before it reports a disc as
  // ready, so the first disc is number 1.
  if (heldGeneration_ == 0) {
    playback_.insertDisc(std::make_unique<PhysicalDisc>(worker_, path_, snapshot.generation, snapshot.disc));
    heldGeneration_ = snapshot.generation;
  }
  return true;
}

void PhysicalDrive::takeOut() {
  if (heldGeneration_ == 0) return;
  playback_.ejectDisc();  // stops the voice; the engine's reader lets go of the disc first
  heldGeneration_ = 0;
}

// Answers from playback or the last snapshot and never waits for the drive.
std::optional<uint32_t> PhysicalDrive::mode() {
  if (!worker_) return std::nullopt;
  if (heldGeneration_ != 0) return playback_.mode();
  // Open, empty or spinning up: not ready, as a virtual drive without a disc says.
  if (worker_->snapshot().state == MediaState::gone) return std::nullopt;
  return kModeNotReady;
}

// This query also changes playback. If look() returns an older snapshot because the worker is
// busy, a disc change takes effect at a later call.
std::optional<bool> PhysicalDrive::mediaPresent() {
  if (!worker_) return std::nullopt;
  return follow(worker_->look(lookWait_));
}

std::optional<std::string> PhysicalDrive::mediaIdentity() {
  return playback_.mediaIdentity();
}

std::string PhysicalDrive::discTitle() {
  const PhysicalDisc* held = disc();
  return held ? held->title() : std::string();
}

std::vector<std::string> PhysicalDrive::discTrackTitles() {
  const PhysicalDisc* held = disc();
  return held ? held->trackTitles() : std::vector<std::string>();
}

std::optional<DiscToc> PhysicalDrive::tableOfContents() {
  const PhysicalDisc* held = disc();
  return held ? std::optional<DiscToc>(held->toc()) : std::nullopt;
}

std::optional<int32_t> PhysicalDrive::numberOfTracks() {
  return playback_.numberOfTracks();
}

std::optional<uint32_t> PhysicalDrive::currentTrack() {
  return playback_.currentTrack();
}

std::optional<uint32_t> PhysicalDrive::trackLength(uint32_t track) {
  return playback_.trackLength(track);
}

std::optional<uint32_t> PhysicalDrive::position() {
  return playback_.position();
}

bool PhysicalDrive::play(uint32_t from, uint32_t to) {
  return playback_.play(from, to);
}

bool PhysicalDrive::stop() {
  return playback_.stop();
}

bool PhysicalDrive::pause() {
  return playback_.pause();
}

bool PhysicalDrive::seek(uint32_t to) {
  return playback_.seek(to);
}

// The result of closing tells about the tray alone: it can be true with no disc in playback, and a
// disc still spinning up is inserted by a later mediaPresent().
bool PhysicalDrive::setDoor(bool close) {
  if (!worker_) return false;
  if (!close) {
    takeOut();
    worker_->openTray();
    return true;
  }
  const bool closed = worker_->closeTray();
  follow(worker_->snapshot());
  return closed;
}

uint64_t PhysicalDrive::readErrors() const {
  return worker_ ? worker_->badSectors() : 0;
}

std::string PhysicalDrive::vendor() const {
  return worker_ ? worker_->vendor() : std::string();
}

std::string PhysicalDrive::model() const {
  return worker_ ? worker_->model() : std::string();
}

// The cast relies on follow() inserting nothing but PhysicalDisc objects. The disc belongs to
// playback_, so the pointer must not be kept past the next takeOut().
const PhysicalDisc* PhysicalDrive::disc() const {
  return heldGeneration_ != 0 ? static_cast<const PhysicalDisc*>(playback_.disc()) : nullptr;
}

// The opener keeps its own copy of the path, since it runs later on the worker thread, when the
// factory's argument may no longer exist.
PhysicalDriveFinder::Factory physicalDriveFactory(AudioEngine& engine, const Clock& clock,
                                                  std::function<void(const std::string&)> onProblem) {
  return [&engine, &clock, onProblem](const std::string& path, int index) -> std::unique_ptr<CdDevice> {
    return std::make_unique<PhysicalDrive>(
        path, [path](std::string& error) { return openCdDrive(path, error); }, engine, index, clock,
        onProblem);
  };
}

}  // namespace korbix
