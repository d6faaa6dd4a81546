#include "waveform/waveform_library.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>

#include "discs/disc_identity.h"
#include "waveform/waveform_analysis.h"
#include "waveform/waveform_cache.h"

namespace korbix {

namespace {
// Far enough down that a busy machine's sound and window come first, not so far that an idle one
// leaves the analysis waiting.
constexpr int kWorkerNiceness = 10;
}  // namespace

class WaveformLibrary::Worker {
 public:
  struct Job {
    std::string diskId;
    DiscOrigin origin;
    std::unique_ptr<DiscSource> source;
    size_t nextTrack = 0;
    /// For a disc that cannot be read now (no origin): its tracks' lengths, found in the cache.
    std::vector<int32_t> knownLengths;
  };

  Worker(std::string cacheFolder, WaveformLibrary* owner) : cache_(std::move(cacheFolder)), owner_(owner) {}

  /// The worker thread's loop, until `leave`.
  void run();
  /// Any thread but the worker's: the worker is to stop, and to report to nobody from now on.
  /// True when it was inside its work (it may be inside a read that never ends), false when it
  /// waited for work, and so ends at once.
  bool leave();

  void add(Job job);
  void setDriveNeeded(int drive, bool needed);
  void waitIdle();

 private:
  /// Under mutex_: the first job that may run now, or nullptr.
  Job* runnable();
  /// Worker: goes on with `job`; true when the job is over, false when its drive was needed.
  bool work(Job& job);
  /// Worker: the cached analyses of a disc that cannot be read now.
  void workFromCache(const Job& job);
  bool mayRead(int drive) const;
  /// Worker: hands a result or a progress to the library, while there is one.
  void report(const QString& diskId, int track, int percent, std::shared_ptr<const TrackWaveform> waveform);

  const WaveformCache cache_;
  WaveformLibrary* owner_;  // under mutex_; nullptr once the library is gone
  std::array<std::atomic<bool>, 2> driveNeeded_{};
  std::atomic<bool> quit_{false};
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::list<Job> jobs_;
  bool working_ = false;
};

WaveformLibrary::WaveformLibrary(std::string cacheFolder, DiscResolver resolver, QObject* parent)
    : QObject(parent),
      resolver_(std::move(resolver)),
      worker_(std::make_shared<Worker>(std::move(cacheFolder), this)) {
  qRegisterMetaType<std::shared_ptr<const TrackWaveform>>("std::shared_ptr<const korbix::TrackWaveform>");
  connect(this, &WaveformLibrary::workerReport, this, &WaveformLibrary::onReport, Qt::QueuedConnection);
  // The thread holds the worker's state as long as it runs, whatever becomes of the library.
  thread_ = std::thread([worker = worker_] { worker->run(); });
}

WaveformLibrary::~WaveformLibrary() {
  if (worker_->leave()) {
    thread_.detach();
  } else {
    thread_.join();
  }
}

void WaveformLibrary::want(const std::string& diskId) {
  if (diskId.empty() || !resolver_ || wanted_.count(diskId) != 0) return;
  std::optional<DiscOrigin> origin = resolver_(diskId);
  if (!origin || !origin->open) return;
  wanted_.insert(diskId);
  worker_->add(Worker::Job{diskId, std::move(*origin), nullptr, 0, {}});
}

void WaveformLibrary::wantKnown(const std::string& diskId, std::vector<int32_t> trackSectors) {
  if (diskId.empty() || wanted_.count(diskId) != 0 || lookedUp_.count(diskId) != 0) return;
  const std::optional<DiscOrigin> origin = resolver_ ? resolver_(diskId) : std::nullopt;
  if (origin && origin->open) {
    want(diskId);
    return;
  }
  if (trackSectors.empty()) return;
  // Looked up once; the disc is still read as soon as a drive or the shelf has it (want).
  lookedUp_.insert(diskId);
  worker_->add(Worker::Job{diskId, DiscOrigin{}, nullptr, 0, std::move(trackSectors)});
}

void WaveformLibrary::forget(const std::string& diskId) {
  // Waveforms that have arrived stay in ready_, so find goes on answering for them.
  wanted_.erase(diskId);
}

std::shared_ptr<const TrackWaveform> WaveformLibrary::find(const std::string& diskId, int track) const {
  const auto it = ready_.find({diskId, track});
  return it == ready_.end() ? nullptr : it->second;
}

std::optional<int> WaveformLibrary::progress(const std::string& diskId, int track) const {
  const auto it = progress_.find({diskId, track});
  if (it == progress_.end()) return std::nullopt;
  return it->second;
}

void WaveformLibrary::setDriveNeeded(int drive, bool needed) {
  worker_->setDriveNeeded(drive, needed);
}

void WaveformLibrary::waitIdle() {
  worker_->waitIdle();
}

void WaveformLibrary::onReport(const QString& diskId, int track, int percent,
                               std::shared_ptr<const TrackWaveform> waveform) {
  const TrackKey key{diskId.toStdString(), track};
  // A waveform ends the progress entry, a negative percentage clears it without a result, and
  // other values update it.
  if (waveform) {
    ready_[key] = std::move(waveform);
    progress_.erase(key);
  } else if (percent < 0) {
    progress_.erase(key);
  } else {
    progress_[key] = percent;
  }
  emit trackChanged(diskId, track);
}

bool WaveformLibrary::Worker::leave() {
  bool working = false;
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
    owner_ = nullptr;
    working = working_;
  }
  wake_.notify_all();
  idle_.notify_all();
  return working;
}

void WaveformLibrary::Worker::add(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_all();
}

void WaveformLibrary::Worker::setDriveNeeded(int drive, bool needed) {
  if (drive < 0 || drive >= int(driveNeeded_.size())) return;
  {
    std::lock_guard lock(mutex_);
    driveNeeded_[drive] = needed;
  }
  wake_.notify_all();
  idle_.notify_all();
}

void WaveformLibrary::Worker::waitIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !working_ && runnable() == nullptr; });
}

bool WaveformLibrary::Worker::mayRead(int drive) const {
  if (quit_) return false;
  return drive < 0 || drive >= int(driveNeeded_.size()) || !driveNeeded_[drive];
}

WaveformLibrary::Worker::Job* WaveformLibrary::Worker::runnable() {
  for (Job& job : jobs_) {
    if (mayRead(job.origin.drive)) return &job;
  }
  return nullptr;
}

void WaveformLibrary::Worker::report(const QString& diskId, int track, int percent,
                                     std::shared_ptr<const TrackWaveform> waveform) {
  std::lock_guard lock(mutex_);
  // Queued to the user-interface thread: the library stays as long as the lock is held.
  if (owner_ != nullptr) emit owner_->workerReport(diskId, track, percent, std::move(waveform));
}

void WaveformLibrary::Worker::run() {
  // The analysis takes a core's worth of time while it runs (the beat tracker most of it): it
  // yields to everything else, the decks' readers and the window above all. On Linux a nice value
  // set for a thread's own id is that thread's alone.
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kWorkerNiceness);
  std::unique_lock lock(mutex_);
  for (;;) {
    Job* job = nullptr;
    wake_.wait(lock, [&] { return quit_ || (job = runnable()) != nullptr; });
    if (quit_) return;
    working_ = true;
    lock.unlock();
    const bool over = work(*job);
    lock.lock();
    working_ = false;
    if (over) {
      jobs_.remove_if([job](const Job& j) { return &j == job; });
    }
    idle_.notify_all();
  }
}

void WaveformLibrary::Worker::workFromCache(const Job& job) {
  const QString diskId = QString::fromStdString(job.diskId);
  for (size_t i = 0; i < job.knownLengths.size() && !quit_; ++i) {
    std::optional<TrackWaveform> waveform = cache_.loadByIdentity(job.diskId, int(i) + 1, job.knownLengths[i]);
    if (waveform) report(diskId, int(i) + 1, 100, std::make_shared<const TrackWaveform>(std::move(*waveform)));
  }
}

bool WaveformLibrary::Worker::work(Job& job) {
  if (!job.origin.open) {
    workFromCache(job);
    return true;
  }
  if (!job.source) job.source = job.origin.open();
  if (!job.source) return true;
  const DiscToc& toc = job.source->toc();
  // Another disc in the drive, or an image rewritten since it was asked for: not what was wanted.
  if (discIdentityText(discIdentityNumber(toc)) != job.diskId) return true;
  const QString diskId = QString::fromStdString(job.diskId);
  const int drive = job.origin.drive;
  while (job.nextTrack < toc.tracks.size()) {
    const TocTrack& track = toc.tracks[job.nextTrack];
    if (!track.audio) {
      ++job.nextTrack;
      continue;
    }
    std::optional<TrackWaveform> waveform = cache_.load(toc, track);
    if (!waveform) {
      int shown = -1;
      int32_t unread = 0;
      waveform = analyseTrack(
          *job.source, track, [this, drive] { return mayRead(drive); },
          [&](int percent) {
            if (percent == shown || percent >= 100) return;
            shown = percent;
            report(diskId, track.number, percent, nullptr);
          },
          &unread);
      if (!waveform) {
        // The drive is needed: the disc may be changed before we are let back, so it is opened
        // (and its identity checked) again then.
        report(diskId, track.number, -1, nullptr);
        if (drive >= 0) job.source.reset();
        return quit_;
      }
      // Sectors a drive could not give (a scratch, or the disc taken out) read as silence: shown
      // for now, but not kept, so the next run tries the disc again.
      if (unread == 0) cache_.store(toc, track, *waveform);
    }
    report(diskId, track.number, 100, std::make_shared<const TrackWaveform>(std::move(*waveform)));
    ++job.nextTrack;
  }
  return true;
}

}  // namespace korbix
