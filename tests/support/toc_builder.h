#pragma once

#include <cstdint>
#include <vector>

#include "discs/disc_source.h"

namespace korbix::test {

/// The table of contents of a disc a test makes up. Its tracks are numbered from 1 and hold audio
/// unless told otherwise; it turns into the DiscToc it describes wherever one is wanted.
class TocBuilder {
 public:
  /// Tracks back to back from `firstLba`, of these lengths in sectors.
  static TocBuilder sectors(const std::vector<int32_t>& lengths, int32_t firstLba = 0);
  /// Tracks back to back from `firstLba`, of these lengths in whole seconds.
  static TocBuilder seconds(const std::vector<int>& lengths, int32_t firstLba = 0);
  /// Tracks that start at these sectors (LBA), the last one ending at `leadOutLba`.
  static TocBuilder starts(const std::vector<int32_t>& startLbas, int32_t leadOutLba);
  /// The same in absolute frames, as a disc's own listing counts them: the lead-in's 150 sectors
  /// before LBA 0 included.
  static TocBuilder absoluteStarts(const std::vector<int32_t>& starts, int32_t leadOut);

  /// The tracks of these numbers hold data, not audio.
  TocBuilder& dataTracks(const std::vector<int>& numbers);
  /// Numbers the tracks from `first` on, as a disc that begins with a later track.
  TocBuilder& numberedFrom(int first);

  const DiscToc& toc() const { return toc_; }
  operator DiscToc() const { return toc_; }

 private:
  DiscToc toc_;
};

}  // namespace korbix::test
