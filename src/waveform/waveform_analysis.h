#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "beats/beat_analysis.h"
#include "discs/disc_source.h"
#include "waveform/track_waveform.h"

namespace korbix {

/// The pass over one track's audio, fed in any pieces in play order: the columns of each second,
/// the integrated loudness, and the beat and key, in one go.
class TrackAnalysis {
 public:
  /// A track of `lengthSectors` sectors.
  explicit TrackAnalysis(int32_t lengthSectors);
  ~TrackAnalysis();
  TrackAnalysis(const TrackAnalysis&) = delete;
  TrackAnalysis& operator=(const TrackAnalysis&) = delete;

  /// The next `sectors` sectors of the track, interleaved 16-bit stereo.
  void addSectors(const int16_t* samples, int sectors);
  /// The analysis of what was added; the track's remaining columns stay silent.
  TrackWaveform finish();

 private:
  void closeColumn();

  TrackWaveform result_;
  int32_t sectorsInColumn_ = 0;
  int column_ = 0;
  int32_t peak_ = 0;
  double sumOfSquares_ = 0;
  struct LoudnessMeter;
  std::unique_ptr<LoudnessMeter> loudness_;
  BeatAnalysis beats_;
};

/// Says whether the analysis may read on; asked before every read, so it stops at once.
using KeepReading = std::function<bool()>;
/// Hears how far the analysis of a track has come, 0 to 100.
using AnalysisProgress = std::function<void(int percent)>;

/// Reads track `track` of `disc` a second at a time and analyses it; nothing when `keepReading`
/// said no before the end (what was read is dropped). `unreadSectors`, when given, counts the
/// sectors the disc could not give (they count as silence).
std::optional<TrackWaveform> analyseTrack(DiscSource& disc, const TocTrack& track,
                                          const KeepReading& keepReading = {},
                                          const AnalysisProgress& progress = {},
                                          int32_t* unreadSectors = nullptr);

}  // namespace korbix
