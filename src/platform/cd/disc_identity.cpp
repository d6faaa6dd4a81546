#include <cstdint>

#include "platform/cd/disc_source.h"

namespace korbix {

namespace {
constexpr uint32_t kFramesPerSecond = 75;
constexpr uint32_t kSecondsPerMinute = 60;
}  // namespace

// The sum of each track's absolute start address packed as (M << 16) | (S << 8) | F, lead-in
// included; a disc of fewer than three tracks adds the frame byte of its first track and its length
// in frames, so that short discs still tell apart.
uint32_t discIdentityNumber(const DiscToc& toc) {
  uint32_t sum = 0;
  for (const TocTrack& track : toc.tracks) {
    const auto address = static_cast<uint32_t>(track.startLba + kLeadInSectors);
    const uint32_t minutes = address / (kFramesPerSecond * kSecondsPerMinute);
    const uint32_t seconds = address / kFramesPerSecond % kSecondsPerMinute;
    const uint32_t frames = address % kFramesPerSecond;
    sum += minutes << 16 | seconds << 8 | frames;
  }
  if (!toc.tracks.empty() && toc.tracks.size() < 3) {
    const auto firstAddress = static_cast<uint32_t>(toc.tracks.front().startLba + kLeadInSectors);
    sum += firstAddress % kFramesPerSecond;
    sum += static_cast<uint32_t>(toc.leadOutLba - toc.tracks.front().startLba);
  }
  return sum;
}

}  // namespace korbix
