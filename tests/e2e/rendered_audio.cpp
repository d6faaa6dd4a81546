/*
 * Finds where one side of the rendering starts to sound, stops, and holds a value, by linear scans
 * that compare samples exactly, with no tolerance.
 */
#include "rendered_audio.h"

namespace korbix::test {

int64_t RenderedSide::firstSounding(int64_t from) const {
  for (int64_t i = from; i < frames(); ++i) {
    if (at(i) != 0.0f) return i;
  }
  return -1;
}

int64_t RenderedSide::endOfSound() const {
  for (int64_t i = frames(); i > 0; --i) {
    if (at(i - 1) != 0.0f) return i;
  }
  return 0;
}

std::vector<RenderedSide::SteadyRun> RenderedSide::steadyRuns(int64_t from, int64_t to,
                                                              int64_t minFrames) const {
  std::vector<SteadyRun> runs;
  int64_t start = from;
  for (int64_t i = from + 1; i <= to; ++i) {
    // The pass at i == to reads no sample there; it only closes the last run, which would
    // otherwise be lost.
    if (i < to && at(i) == at(start)) continue;
    if (i - start >= minFrames) runs.push_back({start, i, at(start)});
    start = i;
  }
  return runs;
}

}  // namespace korbix::test
