#pragma once

#include <string>

namespace korbix {

/// Something that can put a wanted disc into a drive by itself (a shelf of disc images): the disk
/// change prompt offers it the wanted identity on each pass before it asks the user.
class DiscChanger {
 public:
  virtual ~DiscChanger() = default;
  /// Puts the disc with identity `diskId` ("0012-ABCD") into the drive of deck 0 or 1, if it has
  /// that disc and the drive does not hold it yet. True when it loaded the disc.
  virtual bool offer(int deck, const std::string& diskId) = 0;
  /// Whether it has the disc with identity `diskId` to put into a drive.
  virtual bool holds(const std::string& diskId) const = 0;
};

}  // namespace korbix
