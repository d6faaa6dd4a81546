// Rendering a synced set (four kick tracks at 120, 126, 118 and 124 BPM, each after the first
// marked "Sync", 16 s of overlap at every mix point, gliding back over eight bars) with the whole
// program on the simulated clock, as `korbix --render mix.wav` does: against real time (target: at
// least 40 times). The tracks' beats wait in the analysis cache, as they do once the window has
// seen the discs; arg 1 renders it with both decks' key lock on (the time-stretcher in the path).
// The machine is shared: run it a few times and read the figures with its load.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <filesystem>
#include <string>
#include <vector>

#include "kick_discs.h"
#include "set/set_file.h"
#include "set/sync_file.h"
#include "shell/command_line.h"
#include "shell/render.h"

namespace korbix::bench {
namespace {

namespace fs = std::filesystem;

constexpr int kOverlapSeconds = 16;
// Every track plays 60 s before its mix point; lengths differ by a second, so each disc is its own.
constexpr int kPlaySeconds = 60;

/// Each entry plays 60 s to its mix point and 16 s after it.
SetFileRecord entryOf(const test::KickDisc& disc, int position) {
  return test::kickEntry(disc, position, 0, (kPlaySeconds + kOverlapSeconds) * kFramesPerSecond,
                         kPlaySeconds * kFramesPerSecond);
}

/// Four kick discs on a shelf, their analyses in a cache of the run's own, the synced set.
class SyncedFolder {
 public:
  explicit SyncedFolder(bool keyLock)
      : folder_(fs::temp_directory_path() /
                ("korbix-synced-bench-" + std::to_string(getpid()) + (keyLock ? "-locked" : ""))) {
    fs::create_directories(folder_ / "shelf");
    setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
    const std::string cache = (folder_ / "cache" / "korbix").string();
    const double tempos[] = {120, 126, 118, 124};
    std::vector<test::KickDisc> discs;
    for (int i = 0; i < 4; ++i) {
      discs.push_back(test::writeKickDisc((folder_ / "shelf" / ("kicks-" + std::to_string(i))).string(),
                                          cache, tempos[i], 0.05 * i,
                                          kPlaySeconds + kOverlapSeconds + 20 + i));
    }
    QFile set(QString::fromStdString((folder_ / "backup.cds").string()));
    ok_ = set.open(QIODevice::WriteOnly) && writeSetHeader(set, 4);
    for (int i = 0; ok_ && i < 4; ++i) ok_ = writeSetRecord(set, entryOf(discs[static_cast<size_t>(i)], i));
    set.close();
    SetSyncData sync;
    sync.entryCount = 4;
    sync.keyLocks = {keyLock, keyLock};
    for (int i = 1; i < 4; ++i) sync.marks.push_back({i, discs[static_cast<size_t>(i)].diskId, 1});
    const std::string text = syncFileText(sync);
    QFile file(QString::fromStdString((folder_ / "backup.cds.sync").string()));
    ok_ = ok_ && file.open(QIODevice::WriteOnly) &&
          file.write(text.data(), static_cast<qint64>(text.size())) > 0;
  }
  ~SyncedFolder() { fs::remove_all(folder_); }
  bool ok() const { return ok_; }

  /// Renders the set; the seconds of audio it holds, or -1.
  double render() const {
    const QString previous = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(folder_.string()));
    CommandLine line;
    line.virtualDrives = true;
    line.shelf = QString::fromStdString((folder_ / "shelf").string());
    line.renderFile = QString::fromStdString((folder_ / "mix.wav").string());
    line.verbosity = CommandLine::Verbosity::quiet;
    const int status = renderSet(line);
    QDir::setCurrent(previous);
    if (status != 0) return -1;
    SF_INFO info{};
    SNDFILE* in = sf_open((folder_ / "mix.wav").c_str(), SFM_READ, &info);
    if (in == nullptr) return -1;
    sf_close(in);
    return static_cast<double>(info.frames) / info.samplerate;
  }

 private:
  fs::path folder_;
  bool ok_ = false;
};

void BM_RenderSyncedSetToWav(benchmark::State& state) {
  static const SyncedFolder plain(false);
  static const SyncedFolder locked(true);
  const SyncedFolder& folder = state.range(0) == 0 ? plain : locked;
  if (!folder.ok()) {
    state.SkipWithError("the synced set could not be written");
    return;
  }
  double audioSeconds = 0;
  for (auto _ : state) {
    audioSeconds = folder.render();
    if (audioSeconds < 0) state.SkipWithError("the rendering did not end done");
  }
  state.counters["audio_s"] = audioSeconds;
  state.counters["times_real_time"] =
      benchmark::Counter(audioSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderSyncedSetToWav)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

}  // namespace
}  // namespace korbix::bench
