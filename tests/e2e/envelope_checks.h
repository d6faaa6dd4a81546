#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rendered_audio.h"
#include "set/set_file.h"

namespace korbix::test {

/// An envelope point of a test set: centre x in seconds of the track (pixels), level 0 to 25.
struct Dot {
  int32_t x;
  int32_t level;
};

/// One entry of a test set file: the track named "track N", its marks and its envelope points.
SetFileRecord entryRecord(int position, const std::string& diskId, int32_t track, int32_t length,
                          int32_t start, int32_t end, int32_t mix, const std::vector<Dot>& dots);

/// The gain of a channel level: the volume word level * 256 through the cubic fader taper.
double levelGain(int level);

/// The channel level an envelope gives at position p (frames into the track): linear between the
/// points, in 80-bit arithmetic, truncated; nullopt where nothing is written (0 or out of range).
std::optional<int> envelopeLevel(const std::vector<Dot>& dots, int32_t p);

/// How many frames of a constant track (`value` on that side, from `trackStart` on) from `from` to
/// the end of its sound are not at the gain `dots` give at their sector, times `master` (between the
/// old and the new gain in the engine's glide after a change). Reports the first few as failures.
int64_t framesOffTheFade(const RenderedSide& side, int16_t value, const std::vector<Dot>& dots,
                         int64_t trackStart, int64_t from, double master);

/// A track whose every sample says which one it is: track * kTrackCode + (sample index within the
/// track) mod kSampleCodeSpan. The span is far longer than any timing error looked for, and the
/// largest code stays below full scale.
inline constexpr int kTrackCode = 10000;
inline constexpr int kSampleCodeSpan = 8192;
inline int16_t sampleCode(int track, int64_t sample) {
  return static_cast<int16_t>(track * kTrackCode + sample % kSampleCodeSpan);
}

/// How many frames of `side` from `from` on are not the coded samples of `track` in order from CD
/// frame `startFrame` of it, at `gain`. Reports the first few as failures.
int64_t wrongCodedSamples(const RenderedSide& side, int64_t from, int track, int32_t startFrame, double gain);
/// The same, for the frames in [from, to) alone.
int64_t wrongCodedSamples(const RenderedSide& side, int64_t from, int64_t to, int track, int32_t startFrame,
                          double gain);

}  // namespace korbix::test
