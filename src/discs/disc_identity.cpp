#include "discs/disc_identity.h"

#include <cstdio>

namespace korbix {

namespace {

// A disc with this few tracks gets its length added to the sum, so that short discs (singles, one
// long track) whose track starts coincide still get different identities.
constexpr size_t kFewTracks = 3;

// The identity sums words of the other MSF layout, minutes high and frames low, with the minutes
// not cut to a byte.
uint32_t msfWord(int32_t absoluteFrame) {
  const CdTime time = splitFrames(absoluteFrame);
  return (static_cast<uint32_t>(time.minutes) << 16) | (static_cast<uint32_t>(time.seconds) << 8) |
         static_cast<uint32_t>(time.frames);
}

}  // namespace

uint32_t discIdentityNumber(const DiscToc& toc) {
  if (toc.tracks.empty()) return 0;
  uint32_t sum = 0;
  for (const TocTrack& track : toc.tracks) sum += msfWord(track.startLba + kLeadInSectors);
  if (toc.tracks.size() < kFewTracks) {
    const int32_t firstStart = toc.tracks.front().startLba;
    sum += msfWord(firstStart + kLeadInSectors) & 0xFFu;
    sum += static_cast<uint32_t>(toc.leadOutLba - firstStart);
  }
  return sum;
}

std::string discIdentityText(uint32_t identityNumber) {
  char text[16];
  std::snprintf(text, sizeof text, "%.4X-%.4X", identityNumber >> 16, identityNumber & 0xFFFFu);
  return text;
}

uint32_t packedMsf(int32_t frames) {
  // Beyond 255 minutes only the minutes wrap.
  const CdTime time = splitFrames(frames < 0 ? 0 : frames);
  return packMsf(static_cast<uint32_t>(time.minutes), static_cast<uint32_t>(time.seconds),
                 static_cast<uint32_t>(time.frames));
}

std::string framesText(int32_t frames) {
  const CdTime time = splitFrames(frames < 0 ? 0 : frames);
  char text[32];
  std::snprintf(text, sizeof text, "%.2d:%.2d'%.2d", static_cast<int>(time.minutes), time.seconds,
                time.frames);
  return text;
}

}  // namespace korbix
