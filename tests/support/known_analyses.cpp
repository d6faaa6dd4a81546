/*
 * Fills a waveform cache with invented analyses for discs that exist only as tables of contents.
 * disc() stores one analysis per track and remembers the contents by disc id, and resolver() turns
 * such an id back into a fake disc. grid() builds the steady beats to put in a track.
 */
#include "known_analyses.h"

#include <cmath>

#include "cdtime/cd_time.h"
#include "test_discs.h"
#include "waveform/waveform_cache.h"

namespace korbix::test {

KnownAnalyses::KnownAnalyses(std::string folder) : folder_(std::move(folder)) {}

std::string KnownAnalyses::disc(const std::vector<Track>& tracks) {
  std::vector<int32_t> lengths;
  for (const Track& t : tracks) lengths.push_back(t.frames);
  const DiscToc toc = TocBuilder::sectors(lengths);
  for (size_t i = 0; i < tracks.size(); ++i) {
    TrackWaveform analysis;
    analysis.peak.assign(size_t(waveformColumns(tracks[i].frames)), 100);
    analysis.rms.assign(size_t(waveformColumns(tracks[i].frames)), 50);
    analysis.loudness = tracks[i].lufs;
    analysis.beats = tracks[i].beats;
    WaveformCache(folder_).store(toc, toc.tracks[i], analysis);
  }
  const std::string id = FakeDisc(toc).diskId();
  tocs_[id] = toc;
  return id;
}

// The resolver keeps a pointer to this object, which must outlive it; an unknown id gives no
// origin.
DiscResolver KnownAnalyses::resolver() const {
  // The discs made after the resolver was handed out are found too.
  return [this](const std::string& id) -> std::optional<DiscOrigin> {
    const auto it = tocs_.find(id);
    if (it == tocs_.end()) return std::nullopt;
    // Copied so that the opening function does not depend on the map entry.
    const DiscToc toc = it->second;
    return DiscOrigin{[toc] { return std::unique_ptr<DiscSource>(std::make_unique<FakeDisc>(toc)); }, -1};
  };
}

TrackBeats KnownAnalyses::grid(double bpm, double firstSeconds, int32_t frames, int firstDownbeat,
                               std::optional<MusicalKey> key) {
  TrackBeats beats;
  beats.bpm = bpm;
  beats.firstDownbeat = firstDownbeat;
  beats.key = key;
  const double end = double(frames) / kFramesPerSecond;
  // Time comes from the beat count, not a running sum, so rounding does not build up; a beat
  // exactly at the end is left out.
  for (double t = firstSeconds; t < end; t = firstSeconds + double(beats.beats.size()) * 60 / bpm)
    beats.beats.push_back(SampleFrames(std::llround(t * kCdSampleRate)));
  return beats;
}

}  // namespace korbix::test
