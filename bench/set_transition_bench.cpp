// A set through three transitions on the real platform as the program runs it: the real pump, the
// real clock, Timer1 on a QTimer, two virtual drives holding the demo discs, the threaded engine and
// the paced null output. Then the same set with the user-interface thread stalled for 2 s across the
// second mix point. Reported for each:
// - start_error_samples_max: how many samples past its mix point the latest next entry started, as
//   the engine measured it when it started the armed drive (target 0);
// - fade_error_levels_max: the most the playing deck's channel level differed, at a pass, from its
//   entry's envelope at the drive's own sector (or the one before it, which the engine may still be
//   in, or the one after it, which it may have reached since the position was read); checked after
//   the stall too, when the engine alone has kept the fade going;
// - cpu_share_percent: the process's CPU time over the wall time of the play (target <= 1.5 %);
// and, after the play, idle_cpu_share_percent: 5 s of the window doing nothing with the sound output
// open (target <= 0.5 %).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "cdtime/cd_time.h"
#include "demo/demo_discs.h"
#include "demo_window.h"
#include "device/cd_drive.h"
#include "device/time_values.h"
#include "device/volume_channels.h"
#include "engine/audio_engine.h"
#include "engine/audio_format.h"
#include "engine/envelope.h"
#include "engine/software_mixer.h"
#include "outputs/null_output.h"
#include "runtime/clock.h"
#include "runtime/console_dialogs.h"
#include "runtime/pump.h"
#include "runtime/qt_ticker.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "shell/command_line.h"
#include "shell/drive_setup.h"
#include "shell/main_form.h"

namespace korbix::bench {
namespace {

// Each entry plays 6.5 s up to its mix point (the seek comes 5 s before it) and fades over 3 s.
constexpr int32_t kLeadFrames = 13 * kFramesPerSecond / 2;
constexpr int kEntries = 4;
constexpr int kStallMs = 2000;

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// The real pump; on every pass it looks at the engine's starts and levels.
class WatchingPump final : public Pump {
 public:
  explicit WatchingPump(std::function<void()> onPass) : onPass_(std::move(onPass)) {}
  void letEventsRun() override {
    onPass_();
    pump_.letEventsRun();
  }
  void letEventsRunPromptly() override {
    onPass_();
    pump_.letEventsRunPromptly();
  }

 private:
  std::function<void()> onPass_;
  RealPump pump_;
};

void runSet(benchmark::State& state, bool stall) {
  {
    DemoDrives start;
    AudioEngine& engine = start.engine;
    CDDrive& drives = start.drives;
    NullOutput output(engine, 256);
    SoftwareMixer mixer(engine);
    if (!start.open()) {
      state.SkipWithError("no drives");
      return;
    }

    TmainForm* formPtr = nullptr;
    int64_t startErrorMax = -1;
    int startsSeen = 0;
    int fadeErrorMax = 0;
    std::optional<SampleFrames> lastLate[2];
    int lastRow = -1;
    const auto onPass = [&] {
      if (formPtr == nullptr) return;
      for (int voice = 0; voice < 2; ++voice) {
        const auto late = engine.armedStartLateness(voice);
        if (late && late != lastLate[voice]) {
          ++startsSeen;
          startErrorMax = std::max(startErrorMax, late->count());
        }
        lastLate[voice] = late;
      }
      // The level of each playing deck's channel against its entry's envelope.
      tSetMix& mix = *formPtr->mix;
      const int row = formPtr->lbSet->currentRow();
      if (row < 0 || row >= mix.count()) return;
      const int deck = row & 1;
      // From an entry's second pass on: the first entry of a run starts at the level its channel
      // had until the player's first pass sets its envelope's.
      const bool started = row == lastRow;
      lastRow = row;
      if (!started || !engine.status(deck).playing) return;
      const tSongShape& entry = *mix.entry(row);
      // The deck's position in its track, as the drive reports it.
      const uint32_t tmsf = drives.cdPosition(formPtr->decks[deck].deviceId);
      const int32_t inTrack = msfToFrames(tmsf >> 8);
      const uint32_t word = engine.volumeWord(deck);
      const int level = static_cast<int>((word >> 8) & 0xFF);
      int best = 255;
      // The render thread runs on between the reading of the position and of the word, so the word
      // may already be the next sector's.
      for (int32_t p : {inTrack, inTrack - 1, inTrack + 1}) {
        if (const auto expected = envelopeChannelLevel(entry, p))
          best = std::min(best, std::abs(*expected - level));
        else
          best = 0;  // nothing sent there: the channel keeps what it had
      }
      fadeErrorMax = std::max(fadeErrorMax, best);
    };
    WatchingPump pump(onPass);
    Services services = start.services(pump, mixer);
    TmainForm form(services);
    formPtr = &form;
    form.skipShutdownWrites();
    fillWithShortDemoEntries(*form.mix, start.demo, kEntries, kLeadFrames);
    if (!output.start()) {
      state.SkipWithError("no output");
      return;
    }
    if (stall) {
      // A second before the second mix point (entry 1's), the window stops for 2 s.
      const int ms = static_cast<int>(2 * kLeadFrames * 1000 / kFramesPerSecond) - 1000;
      QTimer::singleShot(ms, [] { usleep(kStallMs * 1000); });
    }
    const double cpu0 = processCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    form.mix->playSet(0, CdFrames());
    const double cpu = processCpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    const bool done = form.StatusBar->panelText(1) == QStringLiteral("PlaySet done.");

    // Idle: the window with nothing to do, the output open.
    drives.cdStop(form.decks[0].deviceId);
    drives.cdStop(form.decks[1].deviceId);
    const double idleCpu0 = processCpuSeconds();
    const auto idle0 = std::chrono::steady_clock::now();
    QEventLoop idle;
    QTimer::singleShot(5000, &idle, &QEventLoop::quit);
    idle.exec();
    const double idleCpu = processCpuSeconds() - idleCpu0;
    const double idleWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - idle0).count();
    output.stop();

    state.SetIterationTime(wall);
    state.counters["ended_done"] = done ? 1 : 0;
    state.counters["armed_starts"] = startsSeen;
    state.counters["start_error_samples_max"] = static_cast<double>(startErrorMax);
    state.counters["fade_error_levels_max"] = fadeErrorMax;
    state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
    state.counters["idle_cpu_share_percent"] = 100.0 * idleCpu / idleWall;
    state.counters["underruns"] = static_cast<double>(engine.underruns());
    formPtr = nullptr;
    form.FormDestroy();
  }
}

void BM_SetThroughThreeTransitions(benchmark::State& state) {
  for (auto _ : state) runSet(state, false);
}

void BM_SetThroughThreeTransitionsWithAStall(benchmark::State& state) {
  for (auto _ : state) runSet(state, true);
}

BENCHMARK(BM_SetThroughThreeTransitions)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SetThroughThreeTransitionsWithAStall)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace korbix::bench
