// Benchmarks of the audio engine:
// - CPU share of one core while two discs play with a crossfade in real time on the NullOutput
//   (target: under 3 %), measured as the process's CPU time over the wall time of ~10 s;
// - rendering speed to a WAV file under simulated time (target: at least 100 times real time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "crossfade_script.h"
#include "engine/audio_engine.h"
#include "outputs/null_output.h"
#include "outputs/wav_file_output.h"
#include "runtime/clock.h"
#include "engine/software_mixer.h"
#include "real_time_crossfade.h"
#include "tone_disc.h"

namespace korbix::bench {
namespace {

// The disc length leaves room for every transition of the runs below.
constexpr int kDiscSeconds = 120;

/// Two virtual drives with tone discs, the software mixer, on one engine.
struct Rig {
  explicit Rig(DiscReader::Mode mode, const Clock& clock)
      : engine(mode),
        mixer(engine),
        deck1(engine, 0, "virtual drive 1", clock),
        deck2(engine, 1, "virtual drive 2", clock) {
    deck1.open();
    deck2.open();
    deck1.insertDisc(std::make_unique<ToneDisc>(1, kDiscSeconds, 441));
    deck2.insertDisc(std::make_unique<ToneDisc>(1, kDiscSeconds, 882));
  }
  AudioEngine engine;
  SoftwareMixer mixer;
  SoftwareDrive deck1;
  SoftwareDrive deck2;
};

void BM_RealTimeCrossfadeCpuShare(benchmark::State& state) {
  const auto runFor = std::chrono::milliseconds(state.range(0));
  RealClock clock;
  for (auto _ : state) {
    Rig rig(DiscReader::Mode::threaded, clock);
    NullOutput output(rig.engine);
    output.start();
    const CpuShare share = runCrossfadeInRealTime(rig.deck1, rig.deck2, rig.mixer, runFor);
    output.stop();

    state.counters["cpu_percent_of_one_core"] = share.percentOfOneCore();
    state.counters["underruns"] = static_cast<double>(rig.engine.underruns());
    state.counters["late_blocks"] = static_cast<double>(output.lateBlocks());
  }
}
BENCHMARK(BM_RealTimeCrossfadeCpuShare)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

/// A clock that the benchmark moves, as the simulated clock moves under the simulated pump.
class SteppedClock final : public Clock {
 public:
  int64_t nowMs() const override { return now_; }
  int32_t secondsOfDay() const override { return static_cast<int32_t>(now_ / 1000); }
  void set(int64_t ms) { now_ = ms; }

 private:
  int64_t now_ = 0;
};

// Renders a minute of the crossfading set into a WAV file, one simulated millisecond per step as
// the simulated pump does, and reports how many times faster than real time that was.
void BM_RenderToWavUnderSimulatedTime(benchmark::State& state) {
  constexpr int64_t kAudioMs = 60000;
  const auto path =
      std::filesystem::temp_directory_path() / ("korbix-bench-" + std::to_string(getpid()) + ".wav");
  for (auto _ : state) {
    SteppedClock clock;
    Rig rig(DiscReader::Mode::synchronous, clock);
    WavFileOutput output(rig.engine, path.string());
    output.start();
    std::unique_ptr<CrossfadeScript> script;
    for (int64_t ms = 1; ms <= kAudioMs; ++ms) {
      const int64_t within = (ms - 1) % CrossfadeScript::kLengthMs;
      if (within == 0) {
        const bool even = (ms - 1) / CrossfadeScript::kLengthMs % 2 == 0;
        script = even ? std::make_unique<CrossfadeScript>(rig.deck1, 0, rig.deck2, 1, rig.mixer)
                      : std::make_unique<CrossfadeScript>(rig.deck2, 1, rig.deck1, 0, rig.mixer);
        script->begin();
      }
      clock.set(ms);
      output.renderUntil(ms);
      script->pass(within);
    }
    output.close();
    benchmark::DoNotOptimize(output.framesWritten());
  }
  std::filesystem::remove(path);
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(kAudioMs) / 1000.0 * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderToWavUnderSimulatedTime)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace korbix::bench

BENCHMARK_MAIN();
