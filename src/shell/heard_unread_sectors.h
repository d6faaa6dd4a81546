#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace korbix {

class VirtualDrive;

/// Which of the virtual drives' unreadable sectors a rendering played as silence, and when in the
/// set: the file is then whole, but not what the discs hold, and the DJ is told where.
class HeardUnreadSectors {
 public:
  /// The drives of deck 0 and deck 1 (CD1 and CD2); either may be nullptr.
  HeardUnreadSectors(VirtualDrive* cd1, VirtualDrive* cd2) : drives_{cd1, cd2} {}

  /// Looks at what each drive plays at `setMs` (the set time rendered); called on every step of
  /// the clock, which must come at least whenever a drive moves into another sector or stops.
  void check(int64_t setMs);
  /// "N unreadable sectors played as silence (S s): CD1 at 000:10-000:20, ..."; empty when none.
  std::string report() const;

 private:
  /// The span of the drive's unread sectors the deck plays in now, if any.
  std::optional<size_t> spanHeard(int deck) const;

  struct Heard {
    int64_t firstMs = 0;
    int64_t lastMs = 0;
    uint64_t unread = 0;
  };
  VirtualDrive* drives_[2];
  std::map<std::pair<int, size_t>, Heard> heard_;  // by deck and span of its drive's unread sectors
  std::optional<size_t> inside_[2];                 // the span each deck played in at the last look
};

}  // namespace korbix
