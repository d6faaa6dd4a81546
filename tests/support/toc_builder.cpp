/*
 * Builds tables of contents from lengths or start positions. seconds turns into sectors, and
 * sectors and absoluteStarts both end in starts, the one place where tracks are made and numbered.
 * The other calls then adjust the finished tracks and can be chained.
 */
#include "toc_builder.h"

#include <algorithm>

namespace korbix::test {

TocBuilder TocBuilder::sectors(const std::vector<int32_t>& lengths, int32_t firstLba) {
  std::vector<int32_t> startLbas;
  int32_t lba = firstLba;
  for (const int32_t length : lengths) {
    startLbas.push_back(lba);
    lba += length;
  }
  // Lengths {100, 200} from LBA 0 give starts {0, 100}, and the running sum, 300, is the lead-out.
  return starts(startLbas, lba);
}

TocBuilder TocBuilder::seconds(const std::vector<int>& lengths, int32_t firstLba) {
  std::vector<int32_t> inSectors;
  for (const int length : lengths) inSectors.push_back(length * kFramesPerSecond);
  return sectors(inSectors, firstLba);
}

TocBuilder TocBuilder::starts(const std::vector<int32_t>& startLbas, int32_t leadOutLba) {
  TocBuilder builder;
  for (size_t i = 0; i < startLbas.size(); ++i) {
    const int32_t end = i + 1 < startLbas.size() ? startLbas[i + 1] : leadOutLba;
    builder.toc_.tracks.push_back(TocTrack{static_cast<int>(i) + 1, startLbas[i], end - startLbas[i], true});
  }
  builder.toc_.leadOutLba = leadOutLba;
  return builder;
}

TocBuilder TocBuilder::absoluteStarts(const std::vector<int32_t>& starts, int32_t leadOut) {
  std::vector<int32_t> startLbas;
  // Absolute frame 150 becomes LBA 0.
  for (const int32_t start : starts) startLbas.push_back(start - kLeadInSectors);
  return TocBuilder::starts(startLbas, leadOut - kLeadInSectors);
}

TocBuilder& TocBuilder::dataTracks(const std::vector<int>& numbers) {
  // Sets every track anew, so a later call replaces an earlier one. Numbers are matched as they
  // stand now, so call numberedFrom first if `numbers` means the new numbering.
  for (TocTrack& track : toc_.tracks)
    track.audio = std::find(numbers.begin(), numbers.end(), track.number) == numbers.end();
  return *this;
}

TocBuilder& TocBuilder::numberedFrom(int first) {
  for (size_t i = 0; i < toc_.tracks.size(); ++i) toc_.tracks[i].number = first + static_cast<int>(i);
  return *this;
}

}  // namespace korbix::test
