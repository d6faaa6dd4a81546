#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "cdtime/cd_time.h"
#include "discs/disc_source.h"

namespace korbix::bench {

/// A disc of tracks holding a steady tone, served from one precomputed second of it: reading costs
/// a copy, as reading an image from the page cache does, so the figures are the engine's own.
class ToneDisc final : public DiscSource {
 public:
  ToneDisc(int tracks, int trackSeconds, double hertz) : second_(2 * kCdSampleRate) {
    // A whole number of periods per second (hertz an integer), so the table loops seamlessly.
    for (int i = 0; i < kCdSampleRate; ++i) {
      const auto v = static_cast<int16_t>(12000 * std::sin(2 * M_PI * hertz * i / double{kCdSampleRate}));
      second_[2 * i] = v;
      second_[2 * i + 1] = v;
    }
    for (int t = 0; t < tracks; ++t) {
      toc_.tracks.push_back(
          TocTrack{t + 1, t * trackSeconds * kFramesPerSecond, trackSeconds * kFramesPerSecond, true});
    }
    toc_.leadOutLba = tracks * trackSeconds * kFramesPerSecond;
  }

  const DiscToc& toc() const override { return toc_; }
  std::string describe() const override { return "tone disc"; }
  int readSectors(int32_t lba, int count, int16_t* out) override {
    for (int s = 0; s < count; ++s) {
      const int offset =
          (lba + s) % kFramesPerSecond * kSamplesPerSector;  // a sector's place within its second
      std::memcpy(out + static_cast<size_t>(s) * kSamplesPerSector * 2, &second_[2 * offset],
                  kSamplesPerSector * 2 * sizeof(int16_t));
    }
    return count;
  }

 private:
  DiscToc toc_;
  std::vector<int16_t> second_;
};

}  // namespace korbix::bench
