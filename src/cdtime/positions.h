#pragma once

#include <compare>
#include <cstdint>

#include "cdtime/cd_time.h"

namespace korbix {

// Positions and lengths in the two units of CD audio, as types the compiler tells apart: a count of
// CD frames (1/75 s, one sector: the marks of a set entry, a drive's positions, a track's length) and
// a count of sample frames (1/44100 s, one left and one right sample: the engine's positions and
// its commands, a recording's times). Neither turns into the other, nor into a bare integer, by
// itself: the conversions below are the one place where one unit becomes the other. The file formats
// keep plain integers; they are read and written with count() and the explicit constructors.

/// A count of CD frames: a position (from the start of a track, or a sector from LBA 0) or a length.
class CdFrames {
 public:
  constexpr CdFrames() = default;
  constexpr explicit CdFrames(int32_t count) : count_(count) {}
  constexpr int32_t count() const { return count_; }

  constexpr auto operator<=>(const CdFrames&) const = default;

 private:
  int32_t count_ = 0;
};

/// A count of sample frames: a position (on a disc, from LBA 0, or in the engine's output) or a length.
class SampleFrames {
 public:
  constexpr SampleFrames() = default;
  constexpr explicit SampleFrames(int64_t count) : count_(count) {}
  constexpr int64_t count() const { return count_; }

  constexpr auto operator<=>(const SampleFrames&) const = default;
  constexpr SampleFrames operator+(SampleFrames other) const { return SampleFrames(count_ + other.count_); }
  constexpr SampleFrames operator-(SampleFrames other) const { return SampleFrames(count_ - other.count_); }
  constexpr SampleFrames& operator+=(SampleFrames other) {
    count_ += other.count_;
    return *this;
  }

 private:
  int64_t count_ = 0;
};

/// The first sample frame of a CD frame.
constexpr SampleFrames samplesOf(CdFrames frames) {
  return SampleFrames(int64_t{frames.count()} * kSamplesPerSector);
}
/// The first sample frame of the sector at `lba`, a disc's sectors counted as wide integers.
constexpr SampleFrames samplesOfSector(int64_t lba) {
  return SampleFrames(lba * kSamplesPerSector);
}
/// The sector that holds a sample frame: rounded down, below 0 too.
constexpr int64_t sectorOfSample(SampleFrames frame) {
  const int64_t f = frame.count();
  return f >= 0 ? f / kSamplesPerSector : -((-f + kSamplesPerSector - 1) / kSamplesPerSector);
}
/// A wide count of CD frames, cut to the range of CdFrames rather than wrapped.
constexpr CdFrames cdFramesCut(int64_t frames) {
  return CdFrames(static_cast<int32_t>(frames > INT32_MAX   ? INT32_MAX
                                       : frames < INT32_MIN ? INT32_MIN
                                                            : frames));
}
/// The CD frame that holds a sample frame (rounded down); beyond the range of CD frames it is cut to it.
constexpr CdFrames cdFramesOf(SampleFrames frame) {
  return cdFramesCut(sectorOfSample(frame));
}
/// The CD frames a length in sample frames takes, rounded up (a part of a frame counts as one);
/// beyond the range of CD frames it is cut to it.
constexpr CdFrames cdFramesSpanning(SampleFrames length) {
  return cdFramesCut(-sectorOfSample(SampleFrames(-length.count())));
}
/// Whole sample frames in `ms` milliseconds of audio, rounded down. Rendering to an absolute frame
/// target computed this way never drifts, however the span is cut into steps.
constexpr SampleFrames samplesInMs(int64_t ms) {
  return SampleFrames(ms * kCdSampleRate / 1000);
}
/// Whole sample frames in `us` microseconds, rounded down: time that passed on a real clock.
constexpr SampleFrames samplesInMicroseconds(int64_t us) {
  return SampleFrames(us * kCdSampleRate / 1'000'000);
}
/// The first whole millisecond at or after the start of sample frame `frames` (counting from 0): a
/// time that can be listed for that sample without naming a moment before it sounds.
constexpr int64_t msAtOrAfterSample(SampleFrames frames) {
  return (frames.count() * 1000 + kCdSampleRate - 1) / kCdSampleRate;
}

/// a - b in CD frames, cut to their range rather than wrapped: marks from a damaged set file can be
/// anywhere in it, and a mix point far before a position must still read as past, not as far ahead.
constexpr CdFrames framesBetween(CdFrames a, CdFrames b) {
  return cdFramesCut(int64_t{a.count()} - b.count());
}

/// Milliseconds in a count of CD frames, rounded down; wide, for sums of many lengths.
constexpr int64_t msOfCdFrames(int64_t frames) {
  return frames * 1000 / kFramesPerSecond;
}

}  // namespace korbix
