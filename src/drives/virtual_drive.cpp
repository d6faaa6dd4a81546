#include "drives/virtual_drive.h"

#include "discs/disc_image.h"
#include "drives/counting_disc.h"

namespace korbix {

VirtualDrive::VirtualDrive(AudioEngine& engine, int voice, std::string name, const Clock& clock)
    : drive_(engine, voice, std::move(name), clock) {}

bool VirtualDrive::loadImage(const std::string& path, std::string& error) {
  std::unique_ptr<DiscSource> disc = openDiscImage(path, error);
  if (!disc) return false;
  insertDisc(std::move(disc));
  return true;
}

void VirtualDrive::insertDisc(std::unique_ptr<DiscSource> disc) {
  std::unique_ptr<DiscSource> counted;
  if (disc) counted = std::make_unique<CountingDisc>(std::move(disc), unread_);
  drive_.insertDisc(std::move(counted));
}

bool VirtualDrive::setDoor(bool close) {
  if (!close) {
    // The tray comes out with the disc on it, and the user takes it: a virtual disc has nowhere
    // else to go.
    const bool ok = drive_.setDoor(false);
    drive_.ejectDisc();
    return ok;
  }
  if (drive_.disc() == nullptr && askForDisc_) {
    if (std::unique_ptr<DiscSource> disc = askForDisc_()) {
      insertDisc(std::move(disc));
      return true;
    }
  }
  return drive_.setDoor(true);
}

}  // namespace korbix
