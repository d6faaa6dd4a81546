#include "lookup/disc_id.h"

#include <discid/discid.h>

#include <memory>

#include "cdtime/cd_time.h"

namespace korbix {

namespace {

// The gap between the audio session and a data session that follows it: the lead-out and lead-in
// between the sessions, which the disc ID leaves out of the audio.
constexpr int32_t kSessionGapSectors = 11400;
// A CD holds at most 99 tracks.
constexpr int kMaxTracks = 99;

struct DiscIdFree {
  void operator()(DiscId* disc) const { discid_free(disc); }
};

}  // namespace

std::string musicBrainzDiscId(const DiscToc& toc) {
  // The audio tracks from the first one on; a data track after them ends the audio session.
  size_t audioTracks = 0;
  while (audioTracks < toc.tracks.size() && toc.tracks[audioTracks].audio) ++audioTracks;
  if (audioTracks == 0 || audioTracks > kMaxTracks) return {};
  int32_t leadOut = toc.leadOutLba;
  if (audioTracks < toc.tracks.size()) {
    // Across a real second session the audio ends 11400 sectors before the data track. An image
    // that leaves that gap out (a rip's cue sheet, a TOC file) has its data track right after the
    // audio: the gap would end the audio before its last track has begun.
    const int32_t dataStart = toc.tracks[audioTracks].startLba;
    const int32_t acrossSessions = dataStart - kSessionGapSectors;
    leadOut = acrossSessions > toc.tracks[audioTracks - 1].startLba ? acrossSessions : dataStart;
  }

  const int first = toc.tracks.front().number;
  const int last = toc.tracks[audioTracks - 1].number;
  if (first < 1 || last - first + 1 != static_cast<int>(audioTracks)) return {};
  // libdiscid takes absolute frames, counting the two seconds before the first track: the lead-out
  // at [0], each track's start at [its number].
  int offsets[kMaxTracks + 1] = {};
  offsets[0] = leadOut + kLeadInSectors;
  for (size_t i = 0; i < audioTracks; ++i)
    offsets[first + static_cast<int>(i)] = toc.tracks[i].startLba + kLeadInSectors;

  const std::unique_ptr<DiscId, DiscIdFree> disc(discid_new());
  if (!disc || discid_put(disc.get(), first, last, offsets) == 0) return {};
  return discid_get_id(disc.get());
}

}  // namespace korbix
