#include "drives/counting_disc.h"

#include <algorithm>

namespace korbix {

CountingDisc::CountingDisc(std::unique_ptr<DiscSource> disc, UnreadSectors& unread)
    : disc_(std::move(disc)), unread_(unread), identity_(discIdentityNumber(disc_->toc())) {}

int CountingDisc::readSectors(int32_t lba, int count, int16_t* out) {
  const int good = disc_->readSectors(lba, count, out);
  const DiscToc& toc = disc_->toc();
  if (toc.tracks.empty() || count <= 0) return good;
  // Only sectors of the disc can fail; the sources count those off it as unread too.
  const int64_t from = std::max<int64_t>(lba, toc.tracks.front().startLba);
  const int64_t to = std::min<int64_t>(int64_t{lba} + count, toc.leadOutLba);
  const int64_t onDisc = std::max<int64_t>(0, to - from);
  if (onDisc > good) unread_.add(identity_, lba, lba + count, static_cast<uint64_t>(onDisc - good));
  return good;
}

}  // namespace korbix
