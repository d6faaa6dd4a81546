#include "engine/disc_reader.h"

#include <algorithm>

#include "discs/disc_source.h"
#include "engine/audio_format.h"

namespace korbix {

namespace {
// How often an idle reader looks again whether the engine has played enough to make room. With
// four seconds buffered, a twentieth of a second leaves the buffer nearly full at all times.
constexpr auto kPollInterval = std::chrono::milliseconds(50);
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
  changed_.notify_all();
}

void DiscReader::reposition(uint32_t generation, int64_t discFrame, int64_t endFrame) {
  {
    const auto locked = lock("DiscReader::reposition");
    pending_ = Segment{generation, discFrame, std::max(discFrame, endFrame)};
  }
  changed_.notify_all();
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
  if (!source_ || !current_ || current_->nextFrame >= current_->endFrame) return Step::idle;
  if (feed_.aheadFrames() >= wantAhead) return Step::idle;

  // Whole sectors from the one that holds the next frame; the first `skip` frames of it were read.
  const int64_t lba = frameToSector(current_->nextFrame);
  const int64_t skip = current_->nextFrame - sectorToFrame(lba);
  const int64_t wanted = std::min<int64_t>(current_->endFrame - current_->nextFrame,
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

  feed_.write(chunk_.data() + skip * kChannels, wanted);
  current_->nextFrame += wanted;
  return Step::read;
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
    changed_.wait_for(locked, kPollInterval);
  }
}

}  // namespace korbix
