/*
 * Cuts the caller's samples into fixed blocks and queues them under a mutex for one thread, which
 * makes all the calls to the wrapped encoder. Written blocks come back through a spare list for
 * reuse. One condition variable serves both sides: the thread waits for jobs, the caller for room
 * or completion. After a first failure the queue still drains, so a waiting caller wakes.
 */
#include "outputs/background_encoder.h"

#include <algorithm>

namespace korbix {

BackgroundEncoder::BackgroundEncoder(std::unique_ptr<FileEncoder> encoder, int channels)
    : encoder_(std::move(encoder)),
      channels_(static_cast<size_t>(channels)),
      blockSamples_(static_cast<size_t>(kBlockFrames) * channels_),
      thread_([this] { run(); }) {
  filling_.reserve(blockSamples_);
}

BackgroundEncoder::~BackgroundEncoder() {
  close();
}

bool BackgroundEncoder::stillWell() {
  if (!failed_.load(std::memory_order_acquire)) return true;
  std::lock_guard lock(mutex_);
  // error() returns a reference to this string, so only the caller's side writes it; the thread's
  // message is copied under the lock.
  if (error_.empty()) error_ = threadError_;
  return false;
}

bool BackgroundEncoder::write(const int16_t* samples, int64_t frames) {
  if (closed_ || !stillWell()) return false;
  size_t left = static_cast<size_t>(frames) * channels_;
  // With 2 channels a block is 131072 samples: 100000 frames (200000 samples) hand over one block
  // and leave 68928 in filling_.
  while (left > 0) {
    const size_t n = std::min(left, blockSamples_ - filling_.size());
    filling_.insert(filling_.end(), samples, samples + n);
    samples += n;
    left -= n;
    if (filling_.size() == blockSamples_) handOver();
  }
  return stillWell();
}

void BackgroundEncoder::handOver() {
  if (filling_.empty()) return;
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return jobs_.size() < kBlocksAhead || failed_; });
  jobs_.push_back(Job{Job::Kind::samples, std::move(filling_)});
  if (!spare_.empty()) {
    filling_ = std::move(spare_.back());
    spare_.pop_back();
  } else {
    filling_ = {};
  }
  // A spare block still holds its old samples; clearing drops them but keeps the memory.
  filling_.clear();
  filling_.reserve(blockSamples_);
  changed_.notify_all();
}

bool BackgroundEncoder::finish(Job::Kind kind) {
  handOver();
  std::unique_lock lock(mutex_);
  jobs_.push_back(Job{kind, {}});
  changed_.notify_all();
  // An empty queue is not enough: the thread pops a job before doing it, and busy_ covers that
  // time.
  changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  if (!failed_) return true;
  if (error_.empty()) error_ = threadError_;
  return false;
}

bool BackgroundEncoder::checkpoint() {
  if (closed_) return false;
  return finish(Job::Kind::checkpoint);
}

bool BackgroundEncoder::close() {
  if (closed_) return closedWell_;
  closedWell_ = finish(Job::Kind::close);
  closed_ = true;
  thread_.join();
  return closedWell_;
}

void BackgroundEncoder::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !jobs_.empty(); });
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    // A close job still reaches the encoder after a failure.
    const bool skip = failed_ && job.kind != Job::Kind::close;  // the file is lost already
    // Unlocked while encoding, so that the caller can queue more blocks meanwhile.
    lock.unlock();
    bool ok = true;
    if (!skip) {
      switch (job.kind) {
        case Job::Kind::samples:
          ok = encoder_->write(job.samples.data(), static_cast<int64_t>(job.samples.size() / channels_));
          break;
        case Job::Kind::checkpoint:
          ok = encoder_->checkpoint();
          break;
        case Job::Kind::close:
          ok = encoder_->close();
          break;
      }
    }
    lock.lock();
    if (!ok && !failed_) {
      threadError_ = encoder_->error();
      failed_.store(true, std::memory_order_release);
    }
    if (job.kind == Job::Kind::samples) spare_.push_back(std::move(job.samples));
    busy_ = false;
    changed_.notify_all();
    if (job.kind == Job::Kind::close) return;
  }
}

}  // namespace korbix
