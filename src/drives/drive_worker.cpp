#include "drives/drive_worker.h"

#include <cstring>

namespace korbix {

DriveWorker::DriveWorker(Opener opener) : opener_(std::move(opener)), thread_([this] { run(); }) {}

DriveWorker::~DriveWorker() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  done_.notify_all();
  thread_.join();
}

bool DriveWorker::waitOpened(std::string& error) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [this] { return opened_; });
  error = openError_;
  return !openFailed_;
}

std::string DriveWorker::vendor() const {
  std::lock_guard lock(mutex_);
  return vendor_;
}

std::string DriveWorker::model() const {
  std::lock_guard lock(mutex_);
  return model_;
}

MediaSnapshot DriveWorker::snapshot() const {
  std::lock_guard lock(mutex_);
  return snapshot_;
}

MediaSnapshot DriveWorker::look(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  if (!opened_ || openFailed_) return snapshot_;
  // A worker in the middle of a read (a tenth of a second at play speed, seconds on a bad disc) or
  // of a tray move is not waited for: the look is queued before the next read, and this answer is
  // the last one.
  const bool busy = slowJobs_ > 0;
  // A look already queued has not started yet, so what it sees is fresh enough for this request.
  const uint64_t target = looks_ + 1;
  if (!lookQueued_) {
    lookQueued_ = true;
    urgent_.push_back([this] { pollNow(); });  // quick: a status request
    wake_.notify_one();
  }
  if (!busy) done_.wait_for(lock, wait, [&] { return looks_ >= target || quit_; });
  return snapshot_;
}

int DriveWorker::read(uint64_t generation, const DiscToc& toc, int32_t lba, int count, int16_t* out) {
  if (count <= 0) return 0;
  // Silence unless a read fills it, also when the worker is ending and the job never runs.
  std::memset(out, 0, static_cast<size_t>(count) * kBytesPerSector);
  {
    std::lock_guard lock(mutex_);
    if (snapshot_.generation != generation || snapshot_.state != MediaState::ready) return 0;
  }
  int good = 0;
  call(
      [&] {
        // Checked again on this thread: the disc may have gone in a look since the check above.
        const MediaSnapshot& now = tracker_.current();
        if (!device_ || now.state != MediaState::ready || now.generation != generation) return;
        good = reader_.read(*device_, toc, lba, count, out);
      },
      Queue::normal, Cost::slow,
      // A read still queued when its disc goes (the tray opens) is silence at once: waiting behind
      // the tray move would hold up whoever waits for this reader to let go of the disc, the
      // interface thread taking the disc out of playback among them.
      [&] { return snapshot_.generation != generation || snapshot_.state != MediaState::ready; });
  return good;
}

void DriveWorker::openTray() {
  {
    std::lock_guard lock(mutex_);
    if (!opened_ || openFailed_) return;
    // The disc is out as far as everyone else is concerned, before the tray has even moved.
    snapshot_.state = MediaState::trayOpen;
    snapshot_.disc.reset();
    ++trayOpensPending_;
  }
  done_.notify_all();  // reads queued for the disc give up
  post(
      [this] {
        tracker_.trayOpening(*device_);
        {
          std::lock_guard lock(mutex_);
          --trayOpensPending_;
        }
        device_->openTray();
        publish();
      },
      Queue::urgent, Cost::slow);
}

bool DriveWorker::closeTray() {
  bool closed = false;
  call(
      [&] {
        closed = device_->closeTray();
        tracker_.poll(*device_);
        publish();
      },
      Queue::urgent, Cost::slow);
  return closed;
}

void DriveWorker::drain() {
  call([] {}, Queue::normal, Cost::quick);
}

void DriveWorker::post(Job job, Queue queue, Cost cost) {
  {
    std::lock_guard lock(mutex_);
    if (quit_ || !opened_ || openFailed_) return;
    enqueue(std::move(job), queue, cost, nullptr);
  }
  wake_.notify_one();
}

void DriveWorker::call(Job job, Queue queue, Cost cost, GiveUp giveUp) {
  // The job's state is shared, so that a waiter released by the worker's end leaves nothing behind
  // that the job could still touch: jobs are dropped, never run, once the worker quits.
  auto state = std::make_shared<JobState>();
  std::unique_lock lock(mutex_);
  if (quit_ || !opened_ || openFailed_) return;
  enqueue(std::move(job), queue, cost, state);
  wake_.notify_one();
  // A job that runs is waited for even when the worker is told to quit: it uses the caller's data.
  done_.wait(lock, [&] {
    return state->finished || (quit_ && !running_) || (!state->started && giveUp && giveUp());
  });
  if (!state->started) state->abandoned = true;
}

void DriveWorker::enqueue(Job job, Queue queue, Cost cost, std::shared_ptr<JobState> state) {
  const bool slow = cost == Cost::slow;
  if (slow) ++slowJobs_;
  // What the job has done and that it is done become visible together, under one lock, so that
  // whoever it releases sees the worker as it is after the job.
  (queue == Queue::urgent ? urgent_ : normal_).push_back([this, job = std::move(job), slow, state] {
    {
      std::lock_guard lock(mutex_);
      if (state && state->abandoned) {
        if (slow) --slowJobs_;
        return;
      }
      if (state) state->started = true;
    }
    job();
    std::lock_guard lock(mutex_);
    if (slow) --slowJobs_;
    if (state) state->finished = true;
  });
}

void DriveWorker::pollNow() {
  {
    std::lock_guard lock(mutex_);
    lookQueued_ = false;
  }
  const uint64_t before = tracker_.current().generation;
  tracker_.poll(*device_);
  if (tracker_.current().generation != before) reader_.newDisc();
  publish();
}

void DriveWorker::publish() {
  {
    std::lock_guard lock(mutex_);
    snapshot_ = tracker_.current();
    // A look queued before the tray was told to open still sees the disc in the drive; it must not
    // bring the disc back for those who were already told it is out.
    if (trayOpensPending_ > 0) {
      snapshot_.state = MediaState::trayOpen;
      snapshot_.disc.reset();
    }
    ++looks_;
  }
  done_.notify_all();
}

void DriveWorker::run() {
  std::string error;
  device_ = opener_(error);
  if (device_) {
    const std::string vendor = device_->vendor();
    const std::string model = device_->model();
    tracker_.poll(*device_);
    std::lock_guard lock(mutex_);
    vendor_ = vendor;
    model_ = model;
    snapshot_ = tracker_.current();
  }
  {
    std::lock_guard lock(mutex_);
    opened_ = true;
    openFailed_ = !device_;
    openError_ = error;
  }
  done_.notify_all();

  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return quit_ || !urgent_.empty() || !normal_.empty(); });
    if (quit_) break;
    std::deque<Job>& queue = urgent_.empty() ? normal_ : urgent_;
    Job job = std::move(queue.front());
    queue.pop_front();
    running_ = true;
    lock.unlock();
    job();
    lock.lock();
    running_ = false;
    done_.notify_all();
  }
  lock.unlock();
  // The device goes on the thread that made every call of it.
  device_.reset();
}

}  // namespace korbix
