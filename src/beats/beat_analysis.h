#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "beats/track_beats.h"

namespace korbix {

/// The pass over one track's audio that finds its beat, its bars and its key, fed in any pieces in
/// play order. What it keeps while it runs is three numbers for every 11.6 ms (the onsets) and the
/// audio at 2.7 kHz (for the bars): some 3 MB for a track of five minutes.
///
/// Not thread-safe: one thread feeds and finishes an analysis; analyses on other threads may run
/// beside it.
class BeatAnalysis {
 public:
  BeatAnalysis();
  ~BeatAnalysis();
  BeatAnalysis(const BeatAnalysis&) = delete;
  BeatAnalysis& operator=(const BeatAnalysis&) = delete;

  /// The next `frames` stereo frames of the track, interleaved 16-bit, at 44.1 kHz.
  void add(const int16_t* samples, size_t frames);
  /// The beat and key of what was added.
  TrackBeats finish();

 private:
  struct Stages;
  std::unique_ptr<Stages> stages_;
};

}  // namespace korbix
