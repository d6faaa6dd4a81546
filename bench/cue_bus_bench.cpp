// The cost of the headphones' cue bus: the engine renders two playing decks for a minute of audio
// on the simulated clock, without the cue bus and with both decks cued and blended with the master.
// Reported as how many times faster than real time the render runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "tone_disc.h"

namespace korbix::bench {
namespace {

constexpr int kSeconds = 60;
constexpr int kCallbackFrames = 512;

void BM_RenderTwoDecks(benchmark::State& state) {
  const bool cue = state.range(0) != 0;
  for (auto _ : state) {
    ToneDisc a(1, kSeconds + 5, 441);
    ToneDisc b(1, kSeconds + 5, 882);
    AudioEngine engine(DiscReader::Mode::synchronous);
    engine.setSource(0, &a);
    engine.setSource(1, &b);
    const SampleFrames end(int64_t{kSeconds + 5} * kSampleRate);
    engine.play(0, SampleFrames(0), end, end);
    engine.play(1, SampleFrames(0), end, end);
    if (cue) {
      engine.setCueSend(0, true);
      engine.setCueSend(1, true);
      engine.setCueMix(0.5f, 0.8f);
    }
    std::vector<float> master(2 * kCallbackFrames);
    std::vector<float> headphones(2 * kCallbackFrames);
    for (int64_t done = 0; done < int64_t{kSeconds} * kSampleRate; done += kCallbackFrames)
      engine.render(master.data(), cue ? headphones.data() : nullptr, kCallbackFrames);
    benchmark::DoNotOptimize(master.data());
    benchmark::DoNotOptimize(headphones.data());
  }
  state.counters["times_real_time"] = benchmark::Counter(
      static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderTwoDecks)->ArgName("cue")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korbix::bench

BENCHMARK_MAIN();
