/*
 * Serves sector reads from a disc laid out over audio files. A request is cut into runs at track
 * edges and the lead-out; each run is either filled with silence or turned into sample positions,
 * which the layout's segments map to places in the files. Both binary searches need tracks and
 * segments sorted by start.
 */
#include "discs/image_disc.h"

#include <algorithm>
#include <cstring>

#include "discs/outside_name.h"

namespace korbix {

namespace {
constexpr size_t kValuesPerSector = kBytesPerSector / sizeof(int16_t);
constexpr int kChannels = 2;
}  // namespace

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
  // Pads with empty names or cuts the list, so that a list with any title has one entry per track
  // of the table of contents.
  if (!trackTitles_.empty()) trackTitles_.resize(layout_.toc.tracks.size());
}

// The candidate is the last track starting at or before `lba`. With tracks at 0 (900 sectors) and
// 1000, sector 950 finds the first track but lies past its end, so it is in a gap.
bool ImageDisc::inAudioTrack(int32_t lba) const {
  const auto& tracks = layout_.toc.tracks;
  auto after = std::upper_bound(tracks.begin(), tracks.end(), lba,
                                [](int32_t at, const TocTrack& track) { return at < track.startLba; });
  if (after == tracks.begin()) return false;
  const TocTrack& track = *(after - 1);
  return track.audio && lba < track.startLba + track.lengthSectors;
}

// A last sector that is only partly filled still counts: if the segments end at sample 1000,
// sector 1 (from sample 588) is on the disc and sector 2 (from 1176) is not.
bool ImageDisc::onDisc(int32_t lba) const {
  const auto& segments = layout_.segments;
  return lba >= 0 && !segments.empty() &&
         int64_t{lba} * kSamplesPerSector < segments.back().startSample + segments.back().samples;
}

bool ImageDisc::readSamples(int64_t first, int64_t count, int16_t* out) {
  const auto& segments = layout_.segments;
  auto segment = std::upper_bound(segments.begin(), segments.end(), first,
                                  [](int64_t at, const CueSegment& s) { return at < s.startSample; });
  if (segment != segments.begin()) --segment;
  bool ok = true;
  for (int64_t done = 0; done < count;) {
    const int64_t at = first + done;
    while (segment != segments.end() && segment->startSample + segment->samples <= at) ++segment;
    // A sample here is a stereo pair, so offsets into `out` are doubled.
    int16_t* dest = out + done * kChannels;
    if (segment == segments.end() || segment->startSample > at) {
      std::memset(dest, 0, static_cast<size_t>(count - done) * kChannels * sizeof(int16_t));
      return false;  // beyond the lead-out: the layout leaves no gap before it
    }
    // A read may cross segments: 588 samples from 588, with a segment ending at 1000, take 412
    // from it and 176 from the next.
    const int64_t run = std::min(count - done, segment->startSample + segment->samples - at);
    if (segment->file < 0) {
      std::memset(dest, 0, static_cast<size_t>(run) * kChannels * sizeof(int16_t));
    } else {
      const int64_t fileSample = segment->fileSample + (at - segment->startSample);
      // A failed read clears `ok` but does not stop the loop, so the segments after it are still
      // delivered.
      ok &= files_[static_cast<size_t>(segment->file)]->readSamples(fileSample, run, dest);
    }
    done += run;
  }
  return ok;
}

int ImageDisc::readSectors(int32_t lba, int count, int16_t* out) {
  int good = 0;
  int done = 0;
  while (done < count) {
    const int32_t at = lba + done;
    int16_t* dest = out + static_cast<size_t>(done) * kValuesPerSector;
    // Read a run that stays on one side of every track boundary and of the lead-out.
    int run = count - done;
    // The checks below test only the first sector of a run, so no run may cross an edge. For 20
    // sectors from 890, with a track ending at 900 and the next starting at 1000, the runs are 10
    // of audio and 10 of gap.
    for (const TocTrack& track : layout_.toc.tracks) {
      if (track.startLba > at) run = std::min(run, track.startLba - at);
      const int32_t end = track.startLba + track.lengthSectors;
      if (end > at) run = std::min(run, end - at);
    }
    if (layout_.toc.leadOutLba > at) run = std::min(run, layout_.toc.leadOutLba - at);
    run = std::max(run, 1);
    if (!onDisc(at)) {
      std::memset(dest, 0, static_cast<size_t>(run) * kBytesPerSector);
    } else if (!inAudioTrack(at)) {
      // Gaps and data tracks have no audio to fail; only addresses off the disc count as unread.
      std::memset(dest, 0, static_cast<size_t>(run) * kBytesPerSector);
      // A run counts as a whole: if any part of its read fails, none of its sectors are added.
      good += run;
    } else if (readSamples(int64_t{at} * kSamplesPerSector, int64_t{run} * kSamplesPerSector, dest)) {
      good += run;
    }
    done += run;
  }
  return good;
}

}  // namespace korbix
