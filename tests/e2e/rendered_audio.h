#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korbix::test {

/// One side (0 left, 1 right) of interleaved stereo frames, as rendered.
class RenderedSide {
 public:
  RenderedSide(const std::vector<float>& interleaved, int side) : samples_(interleaved), side_(side) {}

  int64_t frames() const { return static_cast<int64_t>(samples_.size() / 2); }
  float at(int64_t frame) const { return samples_[static_cast<size_t>(2 * frame + side_)]; }

  /// The first frame in [from, frames()) that is not silent; -1 when there is none.
  int64_t firstSounding(int64_t from = 0) const;
  /// One past the last frame that is not silent; 0 when all is silence.
  int64_t endOfSound() const;

  /// A stretch of frames that all hold one value exactly: the signal at a steady gain.
  struct SteadyRun {
    int64_t first = 0;
    int64_t end = 0;  // one past the last frame
    float value = 0;
  };
  /// The maximal runs of one exact value within [from, to) that are at least `minFrames` long, in
  /// order. What lies between two runs is a gain gliding from one value to the next.
  std::vector<SteadyRun> steadyRuns(int64_t from, int64_t to, int64_t minFrames) const;

 private:
  const std::vector<float>& samples_;
  const int side_;
};

}  // namespace korbix::test
