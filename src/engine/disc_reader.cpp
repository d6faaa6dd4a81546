#include "engine/disc_reader.h"

#include <algorithm>

#include "discs/disc_source.h"
#include "engine/audio_format.h"

namespace korbix {

namespace {
// How often a reader with a full buffer looks again whether the engine has played enough to want
// more. With four seconds buffered and a third of a second per read, a quarter of a second leaves
// the buffer nearly full at all times.
constexpr auto kFullPollInterval = std::chrono::milliseconds(250);
// How often a reader whose next chunk does not fit yet looks again: the room comes as the engine
// steps over audio it no longer needs.
constexpr auto kBlockedPollInterval = std::chrono::milliseconds(50);
}  // namespace

DiscReader::DiscReader(VoiceFeed& feed, Mode mode)
    : feed_(feed),
      mode_(mode),
      chunk_(static_cast<size_t>(kReadChunkSectors) * kSamplesPerSector * kChannels) {
  rtCheckMayBlock("DiscReader::DiscReader");
  if (mode_ == Mode::threaded) thread_ = std::thread([this] { run(); });
}

DiscReader::~DiscReader() {
  {
    const auto locked = lock("DiscReader::~DiscReader");
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DiscReader::setSource(DiscSource* source) {
  auto locked = lock("DiscReader::setSource");
  changed_.wait(locked, [this] { return !reading_; });
  source_ = source;
  pending_.reset();
  current_.reset();
  queued_.reset();
  changed_.notify_all();
}

void DiscReader::reposition(uint32_t generation, SampleFrames discFrame, SampleFrames endFrame) {
  {
    const auto locked = lock("DiscReader::reposition");
    pending_ = Segment{generation, discFrame, std::max(discFrame, endFrame)};
    queued_.reset();
  }
  changed_.notify_all();
}

void DiscReader::queueAfter(uint32_t generation, SampleFrames discFrame, SampleFrames endFrame,
                            SampleFrames afterFrame) {
  {
    const auto locked = lock("DiscReader::queueAfter");
    queued_ = Segment{generation, discFrame, std::max(discFrame, endFrame)};
    queuedAfter_ = afterFrame;
  }
  changed_.notify_all();
}

bool DiscReader::dropQueued(uint32_t generation) {
  const auto locked = lock("DiscReader::dropQueued");
  if (queued_ && queued_->generation == generation) {
    queued_.reset();
    return false;
  }
  return current_ && current_->generation == generation;
}

SampleFrames DiscReader::readEnd() const {
  return queued_ ? std::min(current_->endFrame, queuedAfter_) : current_->endFrame;
}

bool DiscReader::filled(uint32_t generation) const {
  if (pending_ || !current_ || current_->generation != generation) return false;
  return current_->nextFrame >= current_->endFrame || feed_.aheadFrames() >= kSeekFilledFrames;
}

DiscReader::Step DiscReader::step(std::unique_lock<std::mutex>& lock, int64_t wantAhead) {
  if (pending_) {
    if (!feed_.beginSegment(pending_->generation, pending_->nextFrame)) return Step::blocked;
    current_ = pending_;
    pending_.reset();
    return Step::applied;
  }
  if (queued_ && current_ && current_->nextFrame >= readEnd()) {
    // Read up to where the voice's play ends: the next one's audio follows at once.
    if (!feed_.beginSegment(queued_->generation, queued_->nextFrame)) return Step::blocked;
    current_ = queued_;
    queued_.reset();
    return Step::applied;
  }
  if (nothingToRead()) return Step::idle;
  if (feed_.aheadFrames() >= wantAhead) return Step::idle;

  // Whole sectors from the one that holds the next frame; the first `skip` frames of it were read.
  const int64_t lba = sectorOfSample(current_->nextFrame);
  const int64_t skip = (current_->nextFrame - samplesOfSector(lba)).count();
  int64_t wanted = std::min<int64_t>((readEnd() - current_->nextFrame).count(),
                                     int64_t{kReadChunkSectors} * kSamplesPerSector - skip);
  if (feed_.writableFrames() < wanted) return Step::blocked;
  const int sectors = static_cast<int>((skip + wanted + kSamplesPerSector - 1) / kSamplesPerSector);

  // Read without the mutex, so that the control thread can reposition meanwhile; the chunk is then
  // dropped, since it belongs to the old position.
  DiscSource* source = source_;
  const Segment before = *current_;
  reading_ = true;
  lock.unlock();
  source->readSectors(static_cast<int32_t>(lba), sectors, chunk_.data());
  lock.lock();
  reading_ = false;
  changed_.notify_all();
  if (pending_ || source_ != source || !current_ || current_->generation != before.generation)
    return Step::read;
  // Queued meanwhile: only up to where it was queued after.
  wanted = std::clamp<int64_t>((readEnd() - current_->nextFrame).count(), 0, wanted);

  feed_.write(chunk_.data() + skip * kChannels, wanted);
  current_->nextFrame += SampleFrames(wanted);
  return Step::read;
}

bool DiscReader::nothingToRead() const {
  return !source_ || !current_ || (current_->nextFrame >= current_->endFrame && !queued_);
}

bool DiscReader::pumpOnce(int64_t wantAhead) {
  auto locked = lock("DiscReader::pumpOnce");
  const Step done = step(locked, wantAhead);
  return done == Step::applied || done == Step::read;
}

void DiscReader::run() {
  auto locked = lock("DiscReader::run");
  while (!quit_) {
    const Step done = step(locked, kTargetAheadFrames);
    if (done == Step::applied || done == Step::read) {
      changed_.notify_all();
      continue;
    }
    if (quit_) break;  // asked while a read had let go of the lock
    if (done == Step::blocked) {
      changed_.wait_for(locked, kBlockedPollInterval);
    } else if (nothingToRead() && !pending_) {
      // Only a reposition or another disc gives it work, and each of them wakes it, as the end does.
      changed_.wait(locked);
    } else {
      changed_.wait_for(locked, kFullPollInterval);
    }
  }
}

}  // namespace korbix
