#pragma once

#include <array>
#include <functional>

#include "discs/disc_shelf.h"
#include "drives/disc_changer.h"

namespace korbix {

class VirtualDrive;

/// The shelf as a disc changer for the two virtual drives.
class ShelfChanger final : public DiscChanger {
 public:
  /// `drives[d]` is deck d's drive, nullptr where the deck has no virtual drive. `onProblem` gets
  /// the message of an image that cannot be loaded.
  ShelfChanger(const DiscShelf& shelf, std::array<VirtualDrive*, 2> drives,
               std::function<void(const std::string&)> onProblem = {});
  bool offer(int deck, const std::string& diskId) override;
  bool holds(const std::string& diskId) const override { return !shelf_.find(diskId).empty(); }

 private:
  const DiscShelf& shelf_;
  std::array<VirtualDrive*, 2> drives_;
  std::function<void(const std::string&)> onProblem_;
};

}  // namespace korbix
