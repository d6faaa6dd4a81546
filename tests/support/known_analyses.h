#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "beats/track_beats.h"
#include "waveform/waveform_library.h"

namespace korbix::test {

/// Made-up discs whose analyses are known beforehand: each disc's analysis waits in a cache folder
/// of the test's, so that a waveform library reading these discs finds exact beats and keys at
/// once instead of analysing.
class KnownAnalyses {
 public:
  /// The cache folder; it must exist for as long as the analyses are read.
  explicit KnownAnalyses(std::string folder);

  /// A track of a made-up disc: its length in CD frames and what its analysis holds (over a flat
  /// waveform).
  struct Track {
    int32_t frames = 0;
    TrackBeats beats;
    double lufs = -14;
  };
  /// A disc of these tracks whose analyses wait in the cache; returns its identity. Discs of other
  /// track lengths are other discs.
  std::string disc(const std::vector<Track>& tracks);
  /// A disc of one track.
  std::string disc(int32_t frames, const TrackBeats& beats, double lufs = -14) {
    return disc({Track{frames, beats, lufs}});
  }
  /// The table of contents of the disc of identity `id`, made here.
  const DiscToc& tocOf(const std::string& id) const { return tocs_.at(id); }
  /// Where a waveform library finds the discs (images, read beside the drives); it reads this
  /// object, which must outlive it.
  DiscResolver resolver() const;
  const std::string& folder() const { return folder_; }

  /// A constant grid: beats `bpm` apart from `firstSeconds` to the track's end, bars from beat
  /// `firstDownbeat`, in key `key`.
  static TrackBeats grid(double bpm, double firstSeconds, int32_t frames, int firstDownbeat = 0,
                         std::optional<MusicalKey> key = std::nullopt);

 private:
  std::string folder_;
  std::map<std::string, DiscToc> tocs_;
};

}  // namespace korbix::test
