// The whole analysis of a full 74-minute disc (waveform, loudness, beat, bars and key), as the
// worker does for a disc that is not in the cache yet, on one core: the target is 20 s at most.
// The disc holds 15 tracks of 4:56, each the music of one piece of the accuracy corpus played
// over and over, served from memory so that the figure is the analysis's own and not the disc's.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "beat_corpus.h"
#include "cdtime/cd_time.h"
#include "discs/disc_source.h"
#include "waveform/waveform_analysis.h"

namespace korbix {
namespace {

constexpr int kTracks = 15;
constexpr int kTrackSeconds = 296;  // 15 tracks of 4:56: 74 minutes

class CorpusDisc final : public DiscSource {
 public:
  CorpusDisc() {
    std::vector<test::CorpusTrack> corpus = test::beatCorpus();
    for (int t = 0; t < kTracks; ++t) {
      // Every other piece of the corpus, so that the disc holds each kind of music.
      music_.push_back(std::move(corpus[size_t(2 * t) % corpus.size()].samples));
      toc_.tracks.push_back(
          TocTrack{t + 1, t * kTrackSeconds * kFramesPerSecond, kTrackSeconds * kFramesPerSecond, true});
    }
    toc_.leadOutLba = kTracks * kTrackSeconds * kFramesPerSecond;
  }

  const DiscToc& toc() const override { return toc_; }
  std::string describe() const override { return "corpus disc"; }
  int readSectors(int32_t lba, int count, int16_t* out) override {
    for (int s = 0; s < count; ++s) {
      const int32_t sector = lba + s;
      const std::vector<int16_t>& music = music_[size_t(sector / (kTrackSeconds * kFramesPerSecond))];
      const size_t values = size_t(kSamplesPerSector) * 2;
      const size_t at = size_t(sector % (kTrackSeconds * kFramesPerSecond)) * values % (music.size() - values);
      std::memcpy(out + size_t(s) * values, music.data() + at, values * sizeof(int16_t));
    }
    return count;
  }

 private:
  DiscToc toc_;
  std::vector<std::vector<int16_t>> music_;
};

void BM_AnalyseA74MinuteDiscOnOneCore(benchmark::State& state) {
  // One core, as the worker has at most.
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  sched_setaffinity(0, sizeof one, &one);
  CorpusDisc disc;
  for (auto _ : state) {
    for (const TocTrack& track : disc.toc().tracks) {
      const auto analysed = analyseTrack(disc, track);
      benchmark::DoNotOptimize(analysed->beats.bpm);
    }
  }
  state.counters["disc_seconds"] = benchmark::Counter(double(kTracks) * kTrackSeconds);
}
BENCHMARK(BM_AnalyseA74MinuteDiscOnOneCore)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace korbix

BENCHMARK_MAIN();
