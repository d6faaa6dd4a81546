#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "drives/drive_device.h"
#include "drives/media_tracker.h"
#include "drives/sector_reader.h"

namespace korbix {

/// The one thread that talks to one drive. libcdio wants every call for a handle on one thread, and
/// a drive serves three: the interface thread (status, tray), the engine's reader thread (audio)
/// and start-up (open). So the device lives on this worker, and the others hand it jobs through a
/// small queue: tray and status jobs go before reads, so a look at the drive waits for at most the
/// read in progress.
///
/// Thread-safety is given per function. No function is called from the audio callback.
class DriveWorker {
 public:
  /// Opens the device; runs on the worker thread. nullptr with a message for the user in `error`.
  using Opener = std::function<std::unique_ptr<DriveDevice>(std::string& error)>;

  /// Starts the worker, which opens the device and takes a first look at the drive.
  explicit DriveWorker(Opener opener);
  /// Interface thread. Ends the worker once its job in progress is done; queued jobs are dropped.
  /// Nobody may be waiting on the worker (the reader thread has let go of the disc).
  ~DriveWorker();
  DriveWorker(const DriveWorker&) = delete;
  DriveWorker& operator=(const DriveWorker&) = delete;

  /// Interface thread, blocking. Waits until the device is open and the first look has been taken.
  /// False with the reason in `error` when it cannot be opened; every later request then fails.
  bool waitOpened(std::string& error);

  /// Any thread, non-blocking. The vendor and model read when the device opened ("" where the
  /// drive gives none).
  std::string vendor() const;
  std::string model() const;

  /// Any thread, non-blocking (a short lock). What the last look at the drive saw.
  MediaSnapshot snapshot() const;

  /// Interface thread. Asks for a fresh look. When the worker is idle, waits for it (for at most
  /// `wait`) and returns it; when the worker is reading, returns the last look at once, and the new
  /// one is taken before the next read.
  MediaSnapshot look(std::chrono::milliseconds wait);

  /// Reader thread, blocking. Reads `count` sectors of disc `generation` (see SectorReader::read).
  /// When that disc has gone, the sectors are silence at once and the drive is not asked.
  int read(uint64_t generation, const DiscToc& toc, int32_t lba, int count, int16_t* out);

  /// Interface thread, non-blocking. Lets go of the disc at once (the snapshot says tray open) and
  /// has the worker open the tray.
  void openTray();
  /// Interface thread, blocking. Closes the tray, waits until it is closed, then looks at the drive.
  bool closeTray();

  /// Any thread, lock-free. Sectors that came out as silence because the drive could not read them.
  uint64_t badSectors() const { return reader_.badSectors(); }

  /// Interface thread, blocking. Returns when every job queued before it has run (for tests).
  void drain();

 private:
  using Job = std::function<void()>;
  /// Where a waited-for job stands; shared by the waiter and the queued job, guarded by mutex_.
  struct JobState {
    bool started = false;
    bool finished = false;
    bool abandoned = false;  // the waiter left before the job started: it must never run
  };
  /// Under mutex_: true when a waiter may stop waiting for a job that has not started yet.
  using GiveUp = std::function<bool()>;

  /// Tray and status jobs go before reads.
  enum class Queue { urgent, normal };
  /// Slow jobs (reads, tray moves) make a look answer without waiting.
  enum class Cost { quick, slow };

  void run();
  void post(Job job, Queue queue, Cost cost);
  /// Posts `job` and waits for it. With `giveUp`, a job that has not started yet when `giveUp`
  /// becomes true is dropped, and call() returns without it having run.
  void call(Job job, Queue queue, Cost cost, GiveUp giveUp = {});
  void enqueue(Job job, Queue queue, Cost cost, std::shared_ptr<JobState> state);  // with mutex_ held
  void pollNow();                                                                  // worker thread
  void publish();  // worker thread: the tracker's state becomes the snapshot

  Opener opener_;
  // Worker thread only.
  std::unique_ptr<DriveDevice> device_;
  MediaTracker tracker_;
  SectorReader reader_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // a job was queued, or quit
  std::condition_variable done_;  // the device opened, a job ran, a look was taken
  std::deque<Job> urgent_;
  std::deque<Job> normal_;
  bool quit_ = false;
  bool running_ = false;  // a job is running on the worker
  int slowJobs_ = 0;      // slow jobs queued or running
  bool opened_ = false;   // the open has been tried
  bool openFailed_ = false;
  std::string openError_;
  std::string vendor_, model_;
  MediaSnapshot snapshot_;
  uint64_t looks_ = 0;  // looks taken
  bool lookQueued_ = false;
  int trayOpensPending_ = 0;  // tray openings asked for whose job has not started
  std::thread thread_;  // last: starts when everything else is ready
};

}  // namespace korbix
