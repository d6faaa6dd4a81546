/*
 * Adds up lost sectors in an atomic total that is read without the lock, and keeps under a mutex
 * the stretches they fell in.
 */
#include "drives/unread_sectors.h"

namespace korbix {

void UnreadSectors::add(uint32_t discIdentity, int32_t firstLba, int32_t endLba, uint64_t unread) {
  if (unread == 0) return;
  count_.fetch_add(unread, std::memory_order_relaxed);
  std::lock_guard lock(mutex_);
  if (!spans_.empty()) {
    Span& last = spans_.back();
    const bool continues = last.discIdentity == discIdentity && last.endLba == firstLba;
    // At the limit an unrelated read adds only its count to the last span, whose sector range
    // stays unchanged.
    if (continues || spans_.size() >= kMostSpans) {
      if (continues) last.endLba = endLba;
      last.unread += unread;
      return;
    }
  }
  spans_.push_back({discIdentity, firstLba, endLba, unread});
}

std::vector<UnreadSectors::Span> UnreadSectors::spans() const {
  std::lock_guard lock(mutex_);
  return spans_;
}

}  // namespace korbix
