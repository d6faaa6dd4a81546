#pragma once

#include <optional>
#include <string>

#include "discs/disc_source.h"
#include "waveform/track_waveform.h"

namespace korbix {

/// The analysed tracks kept on disk, a small file per disc and track in one folder. A disc is known
/// by its identity and its whole table of contents, never by its name or path, so another disc
/// under the same name is analysed anew. A file that is cut short, damaged, of another version or
/// of another track length is treated as absent, so the track is analysed again.
///
/// Each file: "KBXW", a format version, the column count, the track length in sectors and the
/// loudness, the peak and the RMS columns; the tempo, whether it changes, the first downbeat, the
/// key and the beats (sample frames from the track's start); then a checksum of all that. A file
/// of an older version (one without beats) is analysed again. Files are replaced only once
/// complete. Any thread; a file is written by one thread at a time.
class WaveformCache {
 public:
  /// The folder is made when the first file is stored.
  explicit WaveformCache(std::string folder);

  /// `$XDG_CACHE_HOME/korbix`, else `~/.cache/korbix`; empty when neither is known.
  static std::string defaultFolder();

  std::optional<TrackWaveform> load(const DiscToc& toc, const TocTrack& track) const;
  /// Track `number` of a disc known only by its identity text and the track's length (as the
  /// library knows a disc that is in no drive): the first file of a disc of that identity whose
  /// track of that number has that length. Any disc of that identity and layout may be the one.
  std::optional<TrackWaveform> loadByIdentity(const std::string& diskId, int number, int32_t lengthSectors) const;
  /// False when the file could not be written (the analysis is then simply not kept).
  bool store(const DiscToc& toc, const TocTrack& track, const TrackWaveform& waveform) const;

  /// The file that holds track `track` of the disc with table of contents `toc`.
  std::string fileOf(const DiscToc& toc, const TocTrack& track) const;

 private:
  std::string folder_;
};

}  // namespace korbix
