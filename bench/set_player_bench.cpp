// The set player on the real platform: the CPU share of one core while a set plays through its
// main loop, its seek and its transition on the real pump (RealPump, real clock, Timer1 on a QTimer)
// with two drives whose positions follow the real clock. The player's loops poll on every pass, so
// what keeps this low is the pump: it waits for the next event with a heartbeat instead of
// spinning. Also reported: the pump's passes per second and how many frames past the mix point the
// next entry started (the accuracy text).
//
// Measured as the process's CPU time over the wall time of one run of about 15 s.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <vector>

#include "device/cd_drive.h"
#include "device/volume_channels.h"
#include "drives/drive_finder.h"
#include "engine/memory_mixer.h"
#include "runtime/clock.h"
#include "runtime/console_dialogs.h"
#include "runtime/pump.h"
#include "runtime/qt_ticker.h"
#include "set/set_mix.h"
#include "set/song_shape.h"
#include "set/volumes_dots.h"
#include "shell/main_form.h"
#include "support/cd_time_helpers.h"
#include "support/clocked_cd_drive.h"

namespace korbix::bench {
namespace {

using test::ClockedCdDrive;
using test::FakeDisc;
using test::kSecond;
using test::TocBuilder;

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// The real pump, counting its passes.
class CountingPump final : public Pump {
 public:
  void letEventsRun() override {
    ++passes;
    pump_.letEventsRun();
  }
  void letEventsRunPromptly() override {
    ++passes;
    pump_.letEventsRunPromptly();
  }
  int64_t passes = 0;

 private:
  RealPump pump_;
};

class TwoDriveFinder final : public DriveFinder {
 public:
  TwoDriveFinder(std::unique_ptr<CdDevice> a, std::unique_ptr<CdDevice> b) {
    drives_.push_back(std::move(a));
    drives_.push_back(std::move(b));
  }
  std::vector<std::unique_ptr<CdDevice>> findDrives() override { return std::move(drives_); }

 private:
  std::vector<std::unique_ptr<CdDevice>> drives_;
};

void addEntry(TmainForm& form, const FakeDisc& disc, int32_t track, int32_t start, int32_t end, int32_t mix) {
  auto e = std::make_unique<tSongShape>(*form.mix);
  e->diskId.assign(disc.diskId());
  e->trackNo = track;
  e->trackName = QStringLiteral("track %1").arg(track);
  e->setLengthFrames(disc.trackFrames(track));
  e->startFrame = start;
  e->endFrame = end;
  e->mixFrame = mix;
  // A fade-in over the first 4 s and a fade-out from the mix point, so that volumes are written.
  const int32_t width = e->width();
  const int32_t mixX = mix / kSecond;
  const int32_t xs[10] = {0, 1, 2, 3, 4, mixX / 2, mixX - 1, mixX, mixX + 2, width};
  const int32_t levels[10] = {5, 10, 15, 20, 25, 25, 25, 20, 10, 0};
  for (int i = 0; i < 10; ++i) addDot(e.get(), e.get(), xs[i], levels[i]);
  form.mix->Add(0, std::move(e));
}

void BM_SetPlayerCpuShareOnTheRealPump(benchmark::State& state) {
  for (auto _ : state) {
    QTemporaryDir dir;
    const QString previousDir = QDir::currentPath();
    QDir::setCurrent(dir.path());
    {
      RealClock clock;
      CountingPump pump;
      QtTicker timer1;
      ConsoleDialogs dialogs;
      CDDrive drives(dialogs);
      MemoryMixer mixer;
      const FakeDisc discA{TocBuilder::sectors({4 * 60 * kSecond, 4 * 60 * kSecond})};
      // A second longer than disc A, so that its table of contents, and so its identity, is its own.
      const FakeDisc discB{TocBuilder::sectors({4 * 60 * kSecond, 4 * 60 * kSecond + kSecond})};
      auto cd1 = std::make_unique<ClockedCdDrive>(clock, "cd1");
      auto cd2 = std::make_unique<ClockedCdDrive>(clock, "cd2");
      cd1->insertDisc(discA);
      cd2->insertDisc(discB);
      // When each play started: entry 0 and 2 on CD1, entry 1 on CD2.
      std::vector<int64_t> plays1;
      std::vector<int64_t> plays2;
      cd1->setOnPlay([&plays1](int64_t ms) { plays1.push_back(ms); });
      cd2->setOnPlay([&plays2](int64_t ms) { plays2.push_back(ms); });
      TwoDriveFinder finder(std::move(cd1), std::move(cd2));
      drives.findCDDrives(finder);
      Services services{clock, pump, timer1, dialogs, drives, mixer};
      services.auxVolumes = initVolumes(mixer, false);
      TmainForm form(services);

      // Entry 0 from 6 s before its mix point (one second of main loop, then seek and transition),
      // entry 1 for 8 s to its mix point, entry 2 (the last) until its seek step 5 s before its mix
      // point: about 15 s, one second in every phase of the player.
      constexpr int32_t kFrom0 = 24 * kSecond;
      constexpr int32_t kMix0 = 30 * kSecond;
      constexpr int32_t kMix1 = 8 * kSecond;
      addEntry(form, discA, 1, 0, 60 * kSecond, kMix0);
      addEntry(form, discB, 1, 0, 60 * kSecond, kMix1);
      addEntry(form, discA, 2, 0, 60 * kSecond, 6 * kSecond);

      const double cpu0 = processCpuSeconds();
      const auto wall0 = std::chrono::steady_clock::now();
      form.mix->playSet(0, CdFrames(kFrom0));
      const double cpu = processCpuSeconds() - cpu0;
      const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();

      state.SetIterationTime(wall);
      state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
      state.counters["passes_per_second"] = static_cast<double>(pump.passes) / wall;
      state.counters["wall_seconds"] = wall;
      // How long after the playing drive reached the mix point the next one was started: the drive
      // reaches frame f at (f * 1000 + 74) / 75 ms after its start.
      const auto reachedAt = [](int64_t startMs, int32_t frames) {
        return startMs + (int64_t{frames} * 1000 + kSecond - 1) / kSecond;
      };
      if (plays1.size() == 2 && plays2.size() == 1) {
        const int64_t late1 = plays2[0] - reachedAt(plays1[0], kMix0 - kFrom0);
        const int64_t late2 = plays1[1] - reachedAt(plays2[0], kMix1);
        state.counters["start_late_ms_max"] = static_cast<double>(std::max(late1, late2));
      } else {
        state.SkipWithError("the set did not play through");
      }
      const QString text = form.StatusBar->panelText(1);
      state.counters["ended_done"] = text == QStringLiteral("PlaySet done.") ? 1 : 0;
      form.FormDestroy();
    }
    QDir::setCurrent(previousDir);
  }
}

// For comparison: the pump alone, letting events run in a loop that does nothing else for 5 s (no
// window, no drives). What the set player adds on top is its own work per pass.
void BM_RealPumpAloneCpuShare(benchmark::State& state) {
  for (auto _ : state) {
    RealPump pump;
    int64_t passes = 0;
    const double cpu0 = processCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    const auto until = wall0 + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      pump.letEventsRun();
      ++passes;
    }
    const double cpu = processCpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    state.SetIterationTime(wall);
    state.counters["cpu_share_percent"] = 100.0 * cpu / wall;
    state.counters["passes_per_second"] = static_cast<double>(passes) / wall;
  }
}

BENCHMARK(BM_RealPumpAloneCpuShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SetPlayerCpuShareOnTheRealPump)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace korbix::bench
