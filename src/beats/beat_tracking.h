#pragma once

#include <optional>
#include <vector>

namespace korbix {

/// How strongly something begins in each frame of a track: the onset curves the beat is found on.
/// Frame n is centred on the track's sample n * 512 (frames of 11.6 ms, kOnsetFramesPerSecond).
struct OnsetCurves {
  /// Over the whole spectrum: the complex spectral difference the tempo tracker is made for.
  std::vector<double> full;
  /// The rise of energy in the low band alone, where a kick drum is.
  std::vector<double> low;
  /// The rise of energy over the whole spectrum: how loud each onset is.
  std::vector<double> flux;
};

/// Where the beats are, in frames of the onset curves, and the tempo they make.
struct BeatTrack {
  std::vector<double> beats;
  double bpm = 0;
  bool tempoVaries = false;
};

/// Where a beat's onset begins against the centre of the onset curves' frame in which it peaks, in
/// sample frames: the curve peaks once the attack has sounded, 15 to 19 ms after the start of a
/// kick drum, 10 to 12 ms after a tone's or a hi-hat's (measured on the accuracy corpus), so a beat
/// is placed 15.5 ms before its peak.
inline constexpr double kOnsetLatencySamples = -684;

/// The beat of a track from its onset curves: the tempo tracker's beats, then, where the tempo is
/// steady, a constant grid fitted to the onsets they fall on, at the metrical level a DJ counts;
/// where the tempo really changes, the tracker's beats moved onto their onsets. Nothing when the
/// track is too short to tell, or when nothing in it beats steadily (a drone).
std::optional<BeatTrack> trackBeats(const OnsetCurves& curves);

}  // namespace korbix
