#pragma once

#include <cstdint>
#include <memory>

#include "discs/disc_source.h"
#include "drives/unread_sectors.h"

namespace korbix {

/// A disc image that counts the sectors it could not read while it plays, and where they were: a
/// file cut short or on a medium that went away plays as silence, and the count lets the deck show
/// it as it shows the unreadable sectors of a scratched CD. Sectors off the disc are not counted.
class CountingDisc final : public DiscSource {
 public:
  /// `unread` outlives the disc; it is shared by the discs a drive plays, one after another.
  CountingDisc(std::unique_ptr<DiscSource> disc, UnreadSectors& unread);

  const DiscToc& toc() const override { return disc_->toc(); }
  int readSectors(int32_t lba, int count, int16_t* out) override;
  std::string describe() const override { return disc_->describe(); }
  std::string title() const override { return disc_->title(); }
  std::vector<std::string> trackTitles() const override { return disc_->trackTitles(); }
  std::vector<std::string> notes() const override { return disc_->notes(); }

 private:
  std::unique_ptr<DiscSource> disc_;
  UnreadSectors& unread_;
  const uint32_t identity_;
};

}  // namespace korbix
