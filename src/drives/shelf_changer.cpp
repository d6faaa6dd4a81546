#include "drives/shelf_changer.h"

#include "discs/disc_identity.h"
#include "drives/virtual_drive.h"

namespace korbix {

ShelfChanger::ShelfChanger(const DiscShelf& shelf, std::array<VirtualDrive*, 2> drives,
                           std::function<void(const std::string&)> onProblem)
    : shelf_(shelf), drives_(drives), onProblem_(std::move(onProblem)) {}

bool ShelfChanger::offer(int deck, const std::string& diskId) {
  VirtualDrive* drive = drives_[deck & 1];
  if (drive == nullptr) return false;
  const std::string path = shelf_.find(diskId);
  if (path.empty()) return false;
  // Already on the tray: the drive is only spinning it up, or the deck has not looked yet.
  if (drive->disc() != nullptr && discIdentityText(discIdentityNumber(drive->disc()->toc())) == diskId) return false;
  std::string error;
  if (!drive->loadImage(path, error)) {
    if (onProblem_) onProblem_(error);
    return false;
  }
  return true;
}

}  // namespace korbix
