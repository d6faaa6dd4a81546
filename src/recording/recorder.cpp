#include "recording/recorder.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/audio_engine.h"
#include "engine/audio_format.h"

namespace korbix {

namespace {

// The writer thread takes this much at a time, and looks again this often when the tap is empty.
constexpr int64_t kScratchFrames = 4096;
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr const char* kCannotWrite = "Cannot write the recording";

}  // namespace

Recorder::Recorder(AudioEngine& engine, int64_t bufferFrames)
    : engine_(engine),
      bufferFrames_(bufferFrames),
      scratch_(std::make_unique<float[]>(static_cast<size_t>(kScratchFrames) * kChannels)) {}

Recorder::~Recorder() {
  stop();
}

bool Recorder::start(std::unique_ptr<RecordingSink> sink) {
  if (recording() || !sink) return false;
  tap_ = std::make_unique<MasterTap>(bufferFrames_);
  sink_ = std::move(sink);
  quit_ = finish_ = failed_ = false;
  writeFailed_.store(false, std::memory_order_relaxed);
  failure_.clear();
  framesWritten_.store(0, std::memory_order_relaxed);
  error_.clear();
  thread_ = std::thread([this] { drain(); });
  engine_.setMasterTap(tap_.get());
  return true;
}

bool Recorder::stop() {
  if (!recording()) return error_.empty();
  engine_.setMasterTap(nullptr);  // no render pass holds the tap after this
  {
    std::lock_guard lock(mutex_);
    quit_ = finish_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (!sink_->close() || failed_)
    error_ = !failure_.empty() ? failure_ : sink_->error().empty() ? kCannotWrite : sink_->error();
  lastDropouts_ = tap_->dropouts();
  lastDroppedFrames_ = tap_->droppedFrames();
  lastOrigin_ = tap_->firstEngineFrame();
  sink_.reset();
  tap_.reset();
  return error_.empty();
}

SampleFrames Recorder::originFrame() const {
  return tap_ ? tap_->firstEngineFrame() : lastOrigin_;
}

uint64_t Recorder::dropouts() const {
  return tap_ ? tap_->dropouts() : lastDropouts_;
}

uint64_t Recorder::droppedFrames() const {
  return tap_ ? tap_->droppedFrames() : lastDroppedFrames_;
}

void Recorder::drain() {
  for (;;) {
    catchUp();
    std::unique_lock lock(mutex_);
    if (quit_) {
      const bool finish = finish_;
      lock.unlock();
      // The tap has been taken from the engine: what it holds now is all there will be.
      if (finish) {
        catchUp();
        writeSilence(tap_->takeTrailingGap());
      }
      return;
    }
    wake_.wait_for(lock, kPollInterval, [this] { return quit_; });
  }
}

void Recorder::catchUp() {
  bool wrote = false;
  while (drainOnce()) wrote = true;
  // A header as true as the data: a kill now leaves a file that says what it holds.
  if (wrote && !failed_ && !sink_->checkpoint()) fail();
}

void Recorder::fail() {
  failed_ = true;
  failure_ = sink_->error().empty() ? kCannotWrite : sink_->error();
  // What reached the file before the fault stays readable even if the program dies before stop().
  sink_->checkpoint();
  writeFailed_.store(true, std::memory_order_release);
  writeFailed_.notify_all();
}

void Recorder::writeSilence(int64_t frames) {
  // The time of the passes left out, as silence: what follows keeps its place.
  std::memset(scratch_.get(), 0, sizeof(float) * static_cast<size_t>(kScratchFrames) * kChannels);
  while (frames > 0 && !failed_) {
    const int64_t piece = std::min(frames, kScratchFrames);
    if (!sink_->write(scratch_.get(), piece)) {
      fail();
      break;
    }
    framesWritten_.fetch_add(piece, std::memory_order_relaxed);
    frames -= piece;
  }
}

bool Recorder::drainOnce() {
  if (failed_) return false;
  int64_t n = tap_->read(scratch_.get(), kScratchFrames);
  if (n == 0) {
    const int64_t gap = tap_->takeGap();
    if (gap == 0) return false;
    writeSilence(gap);
  } else {
    if (!sink_->write(scratch_.get(), n)) {
      fail();
      return false;
    }
    framesWritten_.fetch_add(n, std::memory_order_relaxed);
  }
  return !failed_;
}

}  // namespace korbix
