// Benchmarks of keeping the mix:
// - the recorder's CPU share while two discs play with a crossfade in real time on the NullOutput,
//   against the same run without it (the difference is the recorder's cost on top of playing),
//   writing a FLAC file through its own thread;
// - rendering the demo set with the whole program on the simulated clock into a FLAC file, as
//   `--render mix.flac` does (target: at least 100 times real time).
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <QDir>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "demo/demo_discs.h"
#include "demo/demo_set.h"
#include "drives/software_drive.h"
#include "engine/audio_engine.h"
#include "engine/software_mixer.h"
#include "outputs/null_output.h"
#include "outputs/sound_file_format.h"
#include "real_time_crossfade.h"
#include "recording/recorder.h"
#include "runtime/clock.h"
#include "shell/command_line.h"
#include "shell/render.h"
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

/// The demo set (six minutes and a quarter, eight entries) rendered to FLAC by the program itself.
void BM_RenderDemoSetToFlac(benchmark::State& state) {
  const fs::path folder = scratchFolder("korbix-render-bench");
  const DemoDiscs demo = writeDemoDiscs(folder.string());
  std::string error;
  if (!writeDemoSet((folder / "backup.cds").string(), demo, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const QString previous = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(folder.string()));
  CommandLine line;
  line.virtualDrives = true;
  line.shelf = QString::fromStdString(folder.string());
  line.renderFile = QString::fromStdString((folder / "mix.flac").string());
  line.verbosity = CommandLine::Verbosity::quiet;
  double audioSeconds = 0;
  for (auto _ : state) {
    if (renderSet(line) != 0) state.SkipWithError("the rendering did not end done");
  }
  QDir::setCurrent(previous);
  // What one rendering holds: the length of the file, as libsndfile reads it.
  SF_INFO info{};
  if (SNDFILE* file = sf_open((folder / "mix.flac").c_str(), SFM_READ, &info)) {
    audioSeconds = static_cast<double>(info.frames) / info.samplerate;
    sf_close(file);
  }
  state.counters["audio_s"] = audioSeconds;
  state.counters["times_real_time"] =
      benchmark::Counter(audioSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  fs::remove_all(folder);
}
BENCHMARK(BM_RenderDemoSetToFlac)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

}  // namespace
}  // namespace korbix::bench
