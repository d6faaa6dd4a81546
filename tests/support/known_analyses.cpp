#include "known_analyses.h"

#include <cmath>

#include "cdtime/cd_time.h"
#include "test_discs.h"
#include "waveform/waveform_cache.h"

namespace korbix::test {

KnownAnalyses::KnownAnalyses(std::string folder) : folder_(std::move(folder)) {}

std::string KnownAnalyses::disc(int32_t frames, const TrackBeats& beats, double lufs) {
  const DiscToc toc = TocBuilder::sectors({frames});
  TrackWaveform analysis;
  analysis.peak.assign(size_t(waveformColumns(frames)), 100);
  analysis.rms.assign(size_t(waveformColumns(frames)), 50);
  analysis.loudness = lufs;
  analysis.beats = beats;
  WaveformCache(folder_).store(toc, toc.tracks[0], analysis);
  const std::string id = FakeDisc(toc).diskId();
  lengths_[id] = frames;
  return id;
}

DiscResolver KnownAnalyses::resolver() const {
  // The discs made after the resolver was handed out are found too.
  return [this](const std::string& id) -> std::optional<DiscOrigin> {
    const auto it = lengths_.find(id);
    if (it == lengths_.end()) return std::nullopt;
    const int32_t frames = it->second;
    return DiscOrigin{[frames] { return std::unique_ptr<DiscSource>(std::make_unique<FakeDisc>(TocBuilder::sectors({frames}))); },
                      -1};
  };
}

TrackBeats KnownAnalyses::grid(double bpm, double firstSeconds, int32_t frames, int firstDownbeat,
                               std::optional<MusicalKey> key) {
  TrackBeats beats;
  beats.bpm = bpm;
  beats.firstDownbeat = firstDownbeat;
  beats.key = key;
  const double end = double(frames) / kFramesPerSecond;
  for (double t = firstSeconds; t < end; t = firstSeconds + double(beats.beats.size()) * 60 / bpm)
    beats.beats.push_back(SampleFrames(std::llround(t * kCdSampleRate)));
  return beats;
}

}  // namespace korbix::test
