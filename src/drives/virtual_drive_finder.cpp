/*
 * Builds one virtual drive for each of the engine's two voices and gives them to the caller,
 * keeping plain pointers for loading images later.
 */
#include "drives/virtual_drive_finder.h"

#include "drives/virtual_drive.h"

namespace korbix {

VirtualDriveFinder::VirtualDriveFinder(AudioEngine& engine, const Clock& clock) : engine_(engine), clock_(clock) {}

std::vector<std::unique_ptr<CdDevice>> VirtualDriveFinder::findDrives() {
  std::vector<std::unique_ptr<CdDevice>> result;
  for (int voice = 0; voice < 2; ++voice) {
    auto drive = std::make_unique<VirtualDrive>(engine_, voice, "virtual drive " + std::to_string(voice + 1), clock_);
    // Taken before the move below, which leaves `drive` empty.
    drives_[voice] = drive.get();
    result.push_back(std::move(drive));
  }
  return result;
}

}  // namespace korbix
