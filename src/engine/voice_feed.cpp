/*
 * Carries 16-bit stereo frames from one producer thread to one consumer thread through a ring
 * whose frame counters only grow and are masked on access. The producer opens a segment with
 * beginSegment(), then appends with write(); the consumer selects a segment with enter() before it
 * peeks, skips or reads. The release store of writeIndex_ publishes samples, and that of
 * readIndexShared_ hands their space back.
 */
#include "engine/voice_feed.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/audio_format.h"
#include "engine/realtime_check.h"

namespace korbix {

VoiceFeed::VoiceFeed(int64_t capacityFrames) {
  rtCheckMayBlock("VoiceFeed::VoiceFeed");
  // A power of two lets mask_ stand in for a modulo: 3000 frames become 4096 with mask 4095, and
  // any request below 1024 becomes 1024.
  const uint64_t frames = std::bit_ceil(static_cast<uint64_t>(std::max<int64_t>(capacityFrames, 1024)));
  mask_ = frames - 1;
  samples_ = std::make_unique<int16_t[]>(frames * kChannels);
}

bool VoiceFeed::beginSegment(uint32_t generation, SampleFrames discFrame) {
  const uint64_t at = writeIndex_.load(std::memory_order_relaxed);
  if (!markers_.push(Marker{at, discFrame, generation})) return false;
  producerSegmentStart_ = at;
  return true;
}

int64_t VoiceFeed::writableFrames() const {
  const uint64_t used =
      writeIndex_.load(std::memory_order_relaxed) - readIndexShared_.load(std::memory_order_acquire);
  return static_cast<int64_t>(mask_ + 1 - used);
}

int64_t VoiceFeed::aheadFrames() const {
  const uint64_t write = writeIndex_.load(std::memory_order_relaxed);
  // The consumer may still stand in an older segment, whose frames must not count: read 100,
  // segment start 500 and write 800 give 300, not 700.
  const uint64_t read = std::max(readIndexShared_.load(std::memory_order_acquire), producerSegmentStart_);
  return static_cast<int64_t>(write - std::min(read, write));
}

void VoiceFeed::write(const int16_t* samples, int64_t frames) {
  const uint64_t write = writeIndex_.load(std::memory_order_relaxed);
  const uint64_t offset = write & mask_;
  // Split where the ring wraps: with 1024 frames and offset 1000, 100 frames go as 24 at the end
  // and 76 at the start.
  const uint64_t first = std::min<uint64_t>(static_cast<uint64_t>(frames), mask_ + 1 - offset);
  std::memcpy(&samples_[offset * kChannels], samples, first * kChannels * sizeof(int16_t));
  std::memcpy(&samples_[0], samples + first * kChannels, (frames - first) * kChannels * sizeof(int16_t));
  writeIndex_.store(write + frames, std::memory_order_release);
}

bool VoiceFeed::enter(uint32_t generation) {
  // Generations only grow, so every marker up to `generation` is in the past: step onto each in turn.
  // A marker of a newer generation (the reader was repositioned again before the engine heard of it)
  // stays in the queue and bounds the current segment.
  while (const Marker* next = markers_.peek()) {
    // The signed difference keeps the order when the 32-bit number wraps: 0 counts as newer than
    // 0xFFFFFFFF.
    if (static_cast<int32_t>(next->generation - generation) > 0) break;
    // Copied first, because pop() gives the slot back to the producer.
    const Marker m = *next;
    markers_.pop();
    readIndex_ = m.ringIndex;
    segmentStart_ = m.ringIndex;
    segmentDiscFrame_ = m.discFrame;
    generation_ = m.generation;
    inSegment_ = true;
    readIndexShared_.store(readIndex_, std::memory_order_release);
  }
  return inSegment_ && generation_ == generation;
}

int64_t VoiceFeed::segmentEnd() const {
  // Loaded before the marker is peeked: beginSegment() pushes its marker before write() publishes
  // that segment's frames, so an index that covers them guarantees the marker is seen. The other
  // order could count them as this segment's.
  const uint64_t write = writeIndex_.load(std::memory_order_acquire);
  const Marker* next = markers_.peek();
  return static_cast<int64_t>(next ? std::min(next->ringIndex, write) : write);
}

int64_t VoiceFeed::readableFrames() const {
  if (!inSegment_) return 0;
  return std::max<int64_t>(0, segmentEnd() - static_cast<int64_t>(readIndex_));
}

int64_t VoiceFeed::peek(int16_t* out, int64_t frames, int64_t offset) const {
  const int64_t n = std::min(frames, readableFrames() - offset);
  if (n <= 0) return 0;
  const uint64_t at = (readIndex_ + static_cast<uint64_t>(offset)) & mask_;
  const uint64_t first = std::min<uint64_t>(static_cast<uint64_t>(n), mask_ + 1 - at);
  std::memcpy(out, &samples_[at * kChannels], first * kChannels * sizeof(int16_t));
  std::memcpy(out + first * kChannels, &samples_[0], (n - first) * kChannels * sizeof(int16_t));
  return n;
}

int64_t VoiceFeed::skip(int64_t frames) {
  const int64_t n = std::min(frames, readableFrames());
  if (n <= 0) return 0;
  readIndex_ += n;
  readIndexShared_.store(readIndex_, std::memory_order_release);
  return n;
}

int64_t VoiceFeed::read(int16_t* out, int64_t frames) {
  // Space is released only after the copy.
  return skip(peek(out, frames));
}

}  // namespace korbix
