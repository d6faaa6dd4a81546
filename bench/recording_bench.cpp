// Benchmark of keeping the mix: the recorder's CPU share while two discs play with a crossfade in
// real time on the NullOutput, against the same run without it (the difference is the recorder's
// cost on top of playing), writing a FLAC file through its own thread. Rendering a set to a file:
// render_bench.cpp.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "drives/software_drive.h"
#include "engine/audio_engine.h"
#include "engine/software_mixer.h"
#include "outputs/null_output.h"
#include "outputs/sound_file_format.h"
#include "real_time_crossfade.h"
#include "recording/recorder.h"
#include "runtime/clock.h"
#include "tone_disc.h"

namespace korbix::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kDiscSeconds = 120;

fs::path scratchFolder(const char* what) {
  const fs::path folder = fs::temp_directory_path() / (std::string(what) + "-" + std::to_string(getpid()));
  fs::create_directories(folder);
  return folder;
}

/// Arg 0: playing only; arg 1: playing and recording to FLAC.
void BM_RecorderCpuShareWhilePlaying(benchmark::State& state) {
  const auto runFor = std::chrono::milliseconds(10000);
  const bool recording = state.range(0) != 0;
  const fs::path folder = scratchFolder("korbix-recording-bench");
  RealClock clock;
  for (auto _ : state) {
    AudioEngine engine(DiscReader::Mode::threaded);
    SoftwareMixer mixer(engine);
    SoftwareDrive deck1(engine, 0, "virtual drive 1", clock);
    SoftwareDrive deck2(engine, 1, "virtual drive 2", clock);
    deck1.open();
    deck2.open();
    deck1.insertDisc(std::make_unique<ToneDisc>(1, kDiscSeconds, 441));
    deck2.insertDisc(std::make_unique<ToneDisc>(1, kDiscSeconds, 882));
    NullOutput output(engine);
    output.start();
    Recorder recorder(engine);
    if (recording) {
      std::string error;
      const auto kind = soundFileKindFor("mix.flac", kUnknownLength, error);
      auto sink = std::make_unique<SoundFileSink>((folder / "mix.flac").string(), kind->format);
      recorder.start(std::move(sink));
    }
    const CpuShare share = runCrossfadeInRealTime(deck1, deck2, mixer, runFor);
    recorder.stop();
    output.stop();
    state.counters["cpu_percent_of_one_core"] = share.percentOfOneCore();
    state.counters["underruns"] = static_cast<double>(engine.underruns());
    state.counters["dropouts"] = static_cast<double>(recorder.dropouts());
    state.counters["recorded_s"] = static_cast<double>(recorder.framesWritten()) / 44100.0;
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_RecorderCpuShareWhilePlaying)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
}  // namespace korbix::bench
