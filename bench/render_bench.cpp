// Rendering the demo set (six minutes and a third, eight entries) with the whole program on the
// simulated clock, as `korbix --render mix.wav` / `mix.flac` does:
// - to WAV, the clock leaping from one moment that matters to the next (target: at least 1,500
//   times real time), and a millisecond a pass beside it (what the leaps must equal, many times
//   slower);
// - to FLAC, against `flac -5` encoding the same audio from a WAV file, measured in the same run
//   (target: within 1.2 times flac's own time), when the flac tool is there.
// The machine is shared: run it a few times and read the figures with the machine's load.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <QDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "demo/demo_discs.h"
#include "demo/demo_set.h"
#include "shell/command_line.h"
#include "shell/render.h"

namespace korbix::bench {
namespace {

namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

/// A folder holding the demo discs (its shelf) and the demo set, made once for the whole run.
class DemoFolder {
 public:
  DemoFolder() : folder_(fs::temp_directory_path() / ("korbix-render-bench-" + std::to_string(getpid()))) {
    fs::create_directories(folder_);
    const DemoDiscs demo = writeDemoDiscs(folder_.string());
    ok_ = writeDemoSet((folder_ / "backup.cds").string(), demo, error_);
  }
  ~DemoFolder() { fs::remove_all(folder_); }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  fs::path path(const std::string& name) const { return folder_ / name; }

  /// Renders the set into `name` of the folder; the seconds of audio it holds, or -1.
  double render(const std::string& name, SimPump::Pace pace) const {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder_.string()));
    CommandLine line;
    line.virtualDrives = true;
    line.shelf = QString::fromStdString(folder_.string());
    line.renderFile = QString::fromStdString(path(name).string());
    line.verbosity = CommandLine::Verbosity::quiet;
    const int status = renderSet(line, kRenderOverrunMs, pace);
    QDir::setCurrent(previous);
    return status == 0 ? secondsIn(path(name)) : -1;
  }

 private:
  static double secondsIn(const fs::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (in == nullptr) return -1;
    sf_close(in);
    return static_cast<double>(info.frames) / info.samplerate;
  }

  fs::path folder_;
  bool ok_ = false;
  std::string error_;
};

const DemoFolder& demoFolder() {
  static const DemoFolder folder;
  return folder;
}

double secondsSince(Wall::time_point start) {
  return std::chrono::duration<double>(Wall::now() - start).count();
}

/// Arg 0: leaps; arg 1: a millisecond a pass.
void BM_RenderDemoSetToWav(benchmark::State& state) {
  const DemoFolder& demo = demoFolder();
  if (!demo.ok()) {
    state.SkipWithError(demo.error().c_str());
    return;
  }
  const SimPump::Pace pace = state.range(0) == 0 ? SimPump::Pace::leaps : SimPump::Pace::millisecond;
  double audioSeconds = 0;
  for (auto _ : state) {
    audioSeconds = demo.render("mix.wav", pace);
    if (audioSeconds < 0) state.SkipWithError("the rendering did not end done");
  }
  state.counters["audio_s"] = audioSeconds;
  state.counters["times_real_time"] =
      benchmark::Counter(audioSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderDemoSetToWav)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_RenderDemoSetToWav)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

/// Each iteration renders the set to FLAC, then times `flac -5` on the same audio as a WAV file.
void BM_RenderDemoSetToFlacAgainstTheFlacTool(benchmark::State& state) {
  const DemoFolder& demo = demoFolder();
  if (!demo.ok()) {
    state.SkipWithError(demo.error().c_str());
    return;
  }
  const bool haveFlac = std::system("command -v flac >/dev/null 2>&1") == 0;
  if (haveFlac && demo.render("same.wav", SimPump::Pace::leaps) < 0)
    state.SkipWithError("no WAV to compare with");
  const std::string flacCommand = "flac -5 -f -s -o '" + demo.path("by-flac.flac").string() + "' '" +
                                  demo.path("same.wav").string() + "'";
  double audioSeconds = 0;
  double renderSeconds = 0;
  double flacSeconds = 0;
  for (auto _ : state) {
    const Wall::time_point start = Wall::now();
    audioSeconds = demo.render("mix.flac", SimPump::Pace::leaps);
    renderSeconds += secondsSince(start);
    if (audioSeconds < 0) state.SkipWithError("the rendering did not end done");
    if (!haveFlac) continue;
    state.PauseTiming();
    const Wall::time_point flacStart = Wall::now();
    if (std::system(flacCommand.c_str()) != 0) state.SkipWithError("flac failed");
    flacSeconds += secondsSince(flacStart);
    state.ResumeTiming();
  }
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["audio_s"] = audioSeconds;
  state.counters["times_real_time"] = audioSeconds * iterations / renderSeconds;
  if (haveFlac) {
    state.counters["flac_tool_s"] = flacSeconds / iterations;
    state.counters["render_over_flac_tool"] = renderSeconds / flacSeconds;
  }
}
BENCHMARK(BM_RenderDemoSetToFlacAgainstTheFlacTool)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
}  // namespace korbix::bench
