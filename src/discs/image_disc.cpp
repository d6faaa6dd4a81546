#include "discs/image_disc.h"

#include <algorithm>
#include <cstring>

#include "discs/outside_name.h"

namespace korbix {

namespace {
constexpr size_t kValuesPerSector = kBytesPerSector / sizeof(int16_t);
}

ImageDisc::ImageDisc(std::string description, CueLayout layout,
                     std::vector<std::unique_ptr<AudioReader>> files, std::string title,
                     std::vector<std::string> trackTitles)
    : description_(std::move(description)),
      layout_(std::move(layout)),
      files_(std::move(files)),
      title_(cleanOutsideName(title)),
      trackTitles_(std::move(trackTitles)) {
  for (std::string& name : trackTitles_) name = cleanOutsideName(name);
  // An empty list means "no titles"; a partial one would shift names onto the wrong tracks.
  const bool anyTitle = std::any_of(trackTitles_.begin(), trackTitles_.end(),
                                    [](const std::string& name) { return !name.empty(); });
  if (!anyTitle) trackTitles_.clear();
  if (!trackTitles_.empty()) trackTitles_.resize(layout_.toc.tracks.size());
}

bool ImageDisc::inAudioTrack(int32_t lba) const {
  const auto& tracks = layout_.toc.tracks;
  auto after = std::upper_bound(tracks.begin(), tracks.end(), lba,
                                [](int32_t at, const TocTrack& track) { return at < track.startLba; });
  if (after == tracks.begin()) return false;
  const TocTrack& track = *(after - 1);
  return track.audio && lba < track.startLba + track.lengthSectors;
}

const CueSegment* ImageDisc::segmentAt(int32_t lba) const {
  const auto& segments = layout_.segments;
  auto after = std::upper_bound(segments.begin(), segments.end(), lba,
                                [](int32_t at, const CueSegment& segment) { return at < segment.startLba; });
  if (after == segments.begin()) return nullptr;
  const CueSegment& segment = *(after - 1);
  return lba < segment.startLba + segment.sectors ? &segment : nullptr;
}

int ImageDisc::readSectors(int32_t lba, int count, int16_t* out) {
  int good = 0;
  int done = 0;
  while (done < count) {
    const int32_t at = lba + done;
    int16_t* dest = out + static_cast<size_t>(done) * kValuesPerSector;
    const CueSegment* segment = segmentAt(at);
    // Read a run that stays in one segment and on one side of a track boundary.
    int run = 1;
    if (segment) run = std::min(count - done, segment->startLba + segment->sectors - at);
    const bool audio = inAudioTrack(at);
    for (const TocTrack& track : layout_.toc.tracks) {
      if (track.startLba > at) run = std::min(run, track.startLba - at);
      const int32_t end = track.startLba + track.lengthSectors;
      if (end > at) run = std::min(run, end - at);
    }
    run = std::max(run, 1);
    if (!segment || !audio || segment->file < 0) {
      std::memset(dest, 0, static_cast<size_t>(run) * kBytesPerSector);
      // Gaps and data tracks have no audio to fail; only addresses off the disc count as unread.
      if (segment) good += run;
    } else {
      const int64_t fileSector = segment->fileSector + (at - segment->startLba);
      if (files_[static_cast<size_t>(segment->file)]->readSectors(fileSector, run, dest)) good += run;
    }
    done += run;
  }
  return good;
}

}  // namespace korbix
