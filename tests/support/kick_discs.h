#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "discs/disc_source.h"
#include "set/set_file.h"

namespace korbix::test {

/// A made-up disc of one track of kicks on a steady beat, written as a folder of one WAV file, and
/// the beats its analysis holds, exactly as it was made (kept in a waveform cache folder, so that a
/// waveform library finds them at once). Every kick begins with a sharp attack: the sample where it
/// rises past kKickThreshold is where it was put, to the sample.
struct KickDisc {
  std::string folder;  // the disc image: a folder of one track
  std::string diskId;
  double bpm = 0;
  double firstBeatSeconds = 0;
  int seconds = 0;
};

/// An entry of a set file on the disc's track, its envelope flat at full volume, its marks in CD
/// frames.
SetFileRecord kickEntry(const KickDisc& disc, int position, int32_t start, int32_t end, int32_t mix);

/// A kick's first sample, of full scale 1, and how much of the loudest kick heard a rise must
/// reach to count as a kick's start (the gains it is heard at are the set's).
inline constexpr double kKickPeak = 0.7;
inline constexpr double kKickThresholdShare = 0.35;
/// Two kicks are never closer than this: a rise past the threshold within it is the same kick.
inline constexpr double kKickSpacingSeconds = 0.2;

/// Writes the disc into `folder` (made if need be) and its analysis into the cache `cacheFolder`:
/// kicks at `bpm` from `firstBeatSeconds`, for `seconds`, bars from the first beat; on the left
/// channel alone (`side` 0), the right alone (1), or both (-1). Two discs on two sides are told
/// apart in a mix of them.
KickDisc writeKickDisc(const std::string& folder, const std::string& cacheFolder, double bpm,
                       double firstBeatSeconds, int seconds, int side = -1);

/// Where the kicks start in one channel of interleaved stereo frames (`side` 0 left, 1 right), as
/// frame numbers: a rise past the threshold share of the channel's loudest sample after a quiet spell.
std::vector<int64_t> kickOnsets(const std::vector<float>& interleaved, int side = 0);

/// How the kicks of one track meet those of another: for every kick of `out` from the first kick
/// of `in` on, the nearest kick of `in`.
struct KickPairs {
  int pairs = 0;
  /// The farthest apart a pair is, and where (the frame of its kick of `out`).
  double worstMs = 0;
  int64_t worstAt = -1;
};
KickPairs pairKicks(const std::vector<int64_t>& out, const std::vector<int64_t>& in);

}  // namespace korbix::test
