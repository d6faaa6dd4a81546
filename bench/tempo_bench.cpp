// The cost of a tempo: two decks at +8 %, both key-locked (Rubber Band R3 "finer", R2 "faster") or
// both resampled (no key lock), as a share of one core (target: R2 at most 10 %), rendered in
// 256-frame calls on this thread; and the same two decks in real time on the NullOutput at
// 256-frame buffers for 20 s (target: no underrun, no late block).
//
//   build/bench/korbix_tempo_bench
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio_engine.h"
#include "outputs/null_output.h"
#include "tone_disc.h"

namespace korbix::bench {
namespace {

constexpr int kDiscSeconds = 120;
constexpr double kTempo = 1.08;
constexpr int kCallFrames = 256;

enum Way { resampled = 0, stretchedFaster = 1, stretchedFiner = 2 };

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Both voices of `engine` play their tone disc at kTempo, the way `way` says.
void playBothAt(AudioEngine& engine, Way way, std::vector<std::unique_ptr<ToneDisc>>& discs) {
  if (way != resampled)
    engine.setStretchEngine(way == stretchedFiner ? VoiceStretch::Engine::finer : VoiceStretch::Engine::faster);
  const SampleFrames end(int64_t{kDiscSeconds} * kCdSampleRate);
  for (int voice = 0; voice < AudioEngine::kVoices; ++voice) {
    discs.push_back(std::make_unique<ToneDisc>(1, kDiscSeconds, voice == 0 ? 441 : 882));
    engine.setSource(voice, discs.back().get());
    engine.setKeyLock(voice, way != resampled);
    engine.setTempo(voice, kTempo);
    engine.play(voice, SampleFrames(0), end, end);
  }
}

void BM_TwoDecksAtATempoShareOfOneCore(benchmark::State& state) {
  const auto way = static_cast<Way>(state.range(0));
  constexpr int kSeconds = 30;
  for (auto _ : state) {
    std::vector<std::unique_ptr<ToneDisc>> discs;
    AudioEngine engine(DiscReader::Mode::synchronous);
    playBothAt(engine, way, discs);
    std::vector<float> out(2 * kCallFrames);
    const double before = threadCpuSeconds();
    for (int64_t done = 0; done < int64_t{kSeconds} * kCdSampleRate; done += kCallFrames)
      engine.render(out.data(), kCallFrames);
    const double cpu = threadCpuSeconds() - before;
    state.counters["cpu_percent_of_one_core"] = 100.0 * cpu / kSeconds;
    state.counters["underruns"] = static_cast<double>(engine.underruns());
  }
}
BENCHMARK(BM_TwoDecksAtATempoShareOfOneCore)
    ->ArgName("way")
    ->Arg(resampled)
    ->Arg(stretchedFaster)
    ->Arg(stretchedFiner)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_TwoStretchingDecksInRealTimeAt256Frames(benchmark::State& state) {
  const auto way = static_cast<Way>(state.range(0));
  for (auto _ : state) {
    std::vector<std::unique_ptr<ToneDisc>> discs;
    AudioEngine engine(DiscReader::Mode::threaded);
    NullOutput output(engine, kCallFrames);
    output.start();
    playBothAt(engine, way, discs);
    const auto started = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(20));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The disc read at the tempo the whole time: the proof that the decks played.
    state.counters["disc_speed_of_voice_0"] =
        static_cast<double>(engine.status(0).frame.count()) / kCdSampleRate / wall;
    state.counters["disc_speed_of_voice_1"] =
        static_cast<double>(engine.status(1).frame.count()) / kCdSampleRate / wall;
    output.stop();
    state.counters["underruns"] = static_cast<double>(engine.underruns());
    state.counters["late_blocks"] = static_cast<double>(output.lateBlocks());
    state.counters["realtime_priority"] = output.realtimePriority() ? 1 : 0;
  }
}
BENCHMARK(BM_TwoStretchingDecksInRealTimeAt256Frames)
    ->ArgName("way")
    ->Arg(stretchedFaster)
    ->Arg(stretchedFiner)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace korbix::bench

BENCHMARK_MAIN();
