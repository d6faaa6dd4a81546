#pragma once

#include <cstdint>

#include "cdtime/cd_time.h"
#include "discs/disc_source.h"

namespace korbix {

/// The engine's one format: CD audio's own rate, stereo, so that disc audio needs no conversion on
/// its way to the mix.
inline constexpr int kSampleRate = kCdSampleRate;
inline constexpr int kChannels = 2;

/// Sample frames (one left and one right sample) from the start of a disc's LBA 0.
inline constexpr int64_t sectorToFrame(int64_t lba) {
  return lba * kSamplesPerSector;
}
/// The sector that holds a sample frame.
inline constexpr int64_t frameToSector(int64_t frame) {
  return frame >= 0 ? frame / kSamplesPerSector : -((-frame + kSamplesPerSector - 1) / kSamplesPerSector);
}

/// Whole sample frames in `ms` milliseconds of audio, rounded down. Rendering to an absolute frame
/// target computed this way never drifts, however the span is cut into steps.
inline constexpr int64_t msToFrames(int64_t ms) {
  return ms * kSampleRate / 1000;
}

}  // namespace korbix
