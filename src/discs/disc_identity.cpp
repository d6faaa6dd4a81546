#include "discs/disc_identity.h"

#include <cstdio>

namespace korbix {

namespace {

constexpr int32_t kFramesPerSecond = 75;
constexpr int32_t kFramesPerMinute = 60 * kFramesPerSecond;
// A disc with this few tracks gets its length added to the sum, so that short discs (singles, one
// long track) whose track starts coincide still get different identities.
constexpr size_t kFewTracks = 3;

uint32_t msfWord(int32_t absoluteFrame) {
  const auto minutes = static_cast<uint32_t>(absoluteFrame / kFramesPerMinute);
  const auto seconds = static_cast<uint32_t>(absoluteFrame / kFramesPerSecond % 60);
  const auto frames = static_cast<uint32_t>(absoluteFrame % kFramesPerSecond);
  return (minutes << 16) | (seconds << 8) | frames;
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
  if (frames < 0) frames = 0;
  const auto minutes = static_cast<uint32_t>(frames / kFramesPerMinute) & 0xFFu;
  const auto seconds = static_cast<uint32_t>(frames / kFramesPerSecond % 60);
  const auto rest = static_cast<uint32_t>(frames % kFramesPerSecond);
  return minutes | (seconds << 8) | (rest << 16);
}

std::string framesText(int32_t frames) {
  if (frames < 0) frames = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.2d:%.2d'%.2d", frames / kFramesPerMinute,
                frames / kFramesPerSecond % 60, frames % kFramesPerSecond);
  return text;
}

}  // namespace korbix
