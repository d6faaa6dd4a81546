// What the program costs while its window plays a set, as a DJ runs it: the window shown, the real
// pump, Timer1 on a QTimer, two virtual drives holding the demo discs, the threaded engine, what the
// program's window has beside it (the analysis of the discs, already done, with the tempos and keys
// it shows and the watch that keeps it off the drives in use, the unreadable sectors' display, the
// controllers' ports) and the program's own sound output (the sound server's own stream where one
// runs, as the program opens it; without a device the silent clock the program falls back to,
// which the output counter says). Four entries of 20 s, each fading into the next. Reported as shares of one core, for the
// window's thread, the sound server's client thread in the process ("threaded-ml"), the other
// threads (the audio callback, the disc readers) and the whole:
// - over the whole play (target: at most 1.0 %);
// - over the stretches around the mix points, from the seek 5 s before each to the end of the
//   fade 3 s after it (target: at most 1.5 %), and away from them;
// - idle: 5 s of the window doing nothing after the set (target: at most 0.2 %);
// and the context switches a second of the whole process. The argument is the sound output's
// frames per buffer.
//
// The window paints as it would on the screen with QT_QPA_PLATFORM=xcb (and a display, Xvfb will
// do); the default platform is offscreen. The machine is shared: run it a few times and read the
// figures with the machine's load.
#include <benchmark/benchmark.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cdtime/cd_time.h"
#include "controller/binding_store.h"
#include "controller/controller_link.h"
#include "controller/midi_backend.h"
#include "demo_window.h"
#include "device/cd_drive.h"
#include "engine/audio_engine.h"
#include "engine/software_mixer.h"
#include "outputs/sound_output.h"
#include "runtime/pump.h"
#include "runtime/qt_ticker.h"
#include "set/set_mix.h"
#include "shell/controller_panel.h"
#include "shell/main_form.h"
#include "shell/read_error_display.h"
#include "shell/waveform_sources.h"
#include "thread_cpu.h"
#include "waveform/waveform_library.h"
#include "widgets/controls.h"

namespace korbix::bench {
namespace {

using Wall = std::chrono::steady_clock;

constexpr int kEntries = 4;
constexpr int kLeadSeconds = 20;
constexpr int kFadeSeconds = 3;
// The seek step comes this long before a mix point: from there on the player follows the drive.
constexpr int kSeekLeadSeconds = 5;
constexpr auto kLookEvery = std::chrono::milliseconds(250);
constexpr int kIdleMs = 5000;

/// Looks at every thread of the process at a steady pace, on a thread of its own (which it leaves
/// out of what it reports).
class ThreadWatch {
 public:
  struct Look {
    double atSeconds;
    std::map<pid_t, ThreadTimes> threads;
  };

  ThreadWatch() : began_(Wall::now()), thread_([this] { run(); }) {}
  ~ThreadWatch() {
    stop_ = true;
    thread_.join();
  }
  std::vector<Look> looks() const {
    std::lock_guard lock(mutex_);
    return looks_;
  }
  pid_t tid() const { return tid_.load(); }

  /// Shares of one core by role between the looks nearest to `from` and `to` (seconds).
  std::map<std::string, ThreadShare> between(const std::vector<Look>& looks, double from, double to) const {
    const Look* a = nullptr;
    const Look* b = nullptr;
    for (const Look& look : looks) {
      if (a == nullptr && look.atSeconds >= from) a = &look;
      if (look.atSeconds <= to) b = &look;
    }
    if (a == nullptr || b == nullptr || b->atSeconds <= a->atSeconds) return {};
    const pid_t self = tid();
    return sharesByRole(a->threads, b->threads, b->atSeconds - a->atSeconds,
                        [self](pid_t t, const std::string& name) {
                          if (t == getpid()) return std::string("window");
                          if (t == self) return std::string("watch");
                          if (name == "threaded-ml") return std::string("sound_server");
                          return std::string("other");
                        });
  }

 private:
  void run() {
    tid_ = static_cast<pid_t>(syscall(SYS_gettid));
    while (!stop_) {
      Look look{std::chrono::duration<double>(Wall::now() - began_).count(), threadTimes()};
      {
        std::lock_guard lock(mutex_);
        looks_.push_back(std::move(look));
      }
      std::this_thread::sleep_for(kLookEvery);
    }
  }

  const Wall::time_point began_;
  std::atomic<bool> stop_{false};
  std::atomic<pid_t> tid_{0};
  mutable std::mutex mutex_;
  std::vector<Look> looks_;
  std::thread thread_;
};

/// Sums the roles of one stretch into counters named `prefix` + role.
void report(const std::string& prefix, const std::map<std::string, ThreadShare>& shares, double weight,
            std::map<std::string, double>& sums) {
  for (const auto& [role, share] : shares) {
    if (role == "watch") continue;
    sums[prefix + role + "_percent"] += share.cpuPercent * weight;
    sums[prefix + "total_percent"] += share.cpuPercent * weight;
    if (prefix == "play_") sums["play_switches_per_s"] += share.switchesPerSecond * weight;
  }
}

void BM_WindowPlayingASet(benchmark::State& state) {
  const int framesPerBuffer = static_cast<int>(state.range(0));
  for (auto _ : state) {
    {
      DemoDrives start;
      AudioEngine& engine = start.engine;
      CDDrive& drives = start.drives;
      PortAudioOptions options;
      options.framesPerBuffer = framesPerBuffer;
      SoundOutputChoice sound = openSoundOutput(engine, options);
      SoftwareMixer mixer(engine);
      RealPump pump;
      if (!start.open()) {
        state.SkipWithError("no drives");
        return;
      }
      Services services = start.services(pump, mixer);
      // What the program's window has beside it: the analysis of the discs (the tempos and keys
      // beside the tracks, which watch the decks), the watch that keeps the analysis off the drives
      // in use, the unreadable sectors' display and the controllers' ports.
      WaveformLibrary waveforms(start.folder.filePath(QStringLiteral("waveforms")).toStdString(),
                                waveformSources(start.setup, drives));
      services.waveforms = &waveforms;
      TmainForm form(services);
      form.skipShutdownWrites();
      ReadErrorDisplay readErrors(form);
      ControllerLink controllerLink(machineBackends("Korbix"));
      BindingStore bindings(start.folder.filePath(QStringLiteral("korbix.conf")));
      QtTicker lampTicker;
      ControllerPanel controllerPanel(form, controllerLink, bindings, lampTicker);
      controllerLink.start(controllerPanel.controllers());
      WaveformDriveWatch waveformWatch(form, waveforms);
      form.show();
      fillWithShortDemoEntries(*form.mix, start.demo, kEntries, kLeadSeconds * kFramesPerSecond);
      // A DJ's discs are analysed once and kept: the play is measured with their analyses at hand.
      waveforms.want(start.demo.disks.at(0).identity);
      waveforms.want(start.demo.disks.at(1).identity);
      waveforms.waitIdle();
      if (!sound.output->start()) {
        state.SkipWithError("the sound output does not start");
        return;
      }
      // Settles: the window shown and painted, the output running.
      QEventLoop settle;
      QTimer::singleShot(1000, &settle, &QEventLoop::quit);
      settle.exec();

      ThreadWatch watch;
      const auto played0 = Wall::now();
      form.mix->playSet(0, CdFrames());
      const double played = std::chrono::duration<double>(Wall::now() - played0).count();
      const QString ending = form.StatusBar->panelText(1);
      drives.cdStop(form.decks[0].deviceId);
      drives.cdStop(form.decks[1].deviceId);
      QEventLoop idle;
      QTimer::singleShot(kIdleMs, &idle, &QEventLoop::quit);
      idle.exec();
      const std::vector<ThreadWatch::Look> looks = watch.looks();
      sound.output->stop();

      std::map<std::string, double> sums;
      report("play_", watch.between(looks, 0, played), 1, sums);
      // Around each mix point, and the stretches between them, weighted by their lengths.
      double around = 0;
      double away = 0;
      double from = 0;
      std::vector<std::pair<double, double>> stretches;
      for (int i = 1; i < kEntries; ++i) {
        const double mix = i * kLeadSeconds;
        stretches.emplace_back(from, mix - kSeekLeadSeconds);
        stretches.emplace_back(mix - kSeekLeadSeconds, mix + kFadeSeconds);
        from = mix + kFadeSeconds;
      }
      stretches.emplace_back(from, played);
      for (size_t i = 0; i < stretches.size(); ++i) {
        const auto [a, b] = stretches[i];
        (i % 2 == 1 ? around : away) += b - a;
      }
      for (size_t i = 0; i < stretches.size(); ++i) {
        const auto [a, b] = stretches[i];
        const bool isAround = i % 2 == 1;
        report(isAround ? "around_mix_" : "away_", watch.between(looks, a, b),
               (b - a) / (isAround ? around : away), sums);
      }
      report("idle_", watch.between(looks, played + 2.5, played + kIdleMs / 1000.0), 1, sums);
      for (const auto& [name, value] : sums) state.counters[name] = value;
      state.counters["sound_card"] = sound.problem.empty() ? 1 : 0;
      state.counters["ended_done"] = ending == QStringLiteral("PlaySet done.") ? 1 : 0;
      state.SetLabel(ending.toStdString() + ", " + (sound.problem.empty() ? sound.output->name() : sound.problem));
      state.counters["underruns"] = static_cast<double>(engine.underruns());
      state.SetIterationTime(played);
      form.FormDestroy();
    }
  }
}
BENCHMARK(BM_WindowPlayingASet)
    ->Arg(512)
    ->Arg(1024)
    ->Arg(2048)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace korbix::bench
