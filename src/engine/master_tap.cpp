#include "engine/master_tap.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "engine/audio_format.h"
#include "engine/realtime_check.h"

namespace korbix {

// Capacity becomes a power of two so that a mask can wrap positions: 1000 gives 1024.
MasterTap::MasterTap(int64_t capacityFrames)
    : capacity_(
          static_cast<int64_t>(std::bit_ceil(static_cast<uint64_t>(std::max<int64_t>(capacityFrames, 1))))),
      ring_(std::make_unique<float[]>(static_cast<size_t>(capacity_) * kChannels)) {
  rtCheckMayBlock("MasterTap::MasterTap");
}

void MasterTap::capture(const float* samples, int frames, SampleFrames engineFrame) {
  // Real-time: only atomics, the gap queue and the ring made with the tap.
  if (frames <= 0) return;
  const int64_t head = head_.load(std::memory_order_relaxed);
  const int64_t room = capacity_ - (head - tail_.load(std::memory_order_acquire));
  // A gap is announced before the frames behind it, so the reader always knows of it in time.
  const bool fits = frames <= room && announcePendingGap(head);
  if (!fits) {
    pendingGap_ += frames;
    dropouts_.fetch_add(1, std::memory_order_relaxed);
    droppedFrames_.fetch_add(static_cast<uint64_t>(frames), std::memory_order_relaxed);
    return;
  }
  if (firstFrame_.load(std::memory_order_relaxed) < 0)
    firstFrame_.store(engineFrame.count(), std::memory_order_release);
  const int64_t at = head & (capacity_ - 1);
  const int64_t first = std::min<int64_t>(frames, capacity_ - at);
  std::memcpy(ring_.get() + at * kChannels, samples, sizeof(float) * static_cast<size_t>(first) * kChannels);
  std::memcpy(ring_.get(), samples + first * kChannels,
              sizeof(float) * static_cast<size_t>(frames - first) * kChannels);
  head_.store(head + frames, std::memory_order_release);
}

void MasterTap::captureQuiet(int64_t frames, SampleFrames engineFrame) {
  // Real-time: only atomics and the gap queue.
  if (frames <= 0) return;
  if (firstFrame_.load(std::memory_order_relaxed) < 0) {
    firstFrame_.store(engineFrame.count() + frames, std::memory_order_release);
    return;
  }
  pendingGap_ += frames;
  // Announced as soon as the reader has taken the last gap, so that the file grows with the quiet
  // as it goes by, while an output that tells its quiet in small pieces never fills the queue
  // (a full queue would leave the next pass out).
  if (gaps_.drained()) announcePendingGap(head_.load(std::memory_order_relaxed));
}

bool MasterTap::announcePendingGap(int64_t head) {
  if (pendingGap_ == 0) return true;
  if (!gaps_.push(Gap{head, pendingGap_})) return false;
  pendingGap_ = 0;
  return true;
}

int64_t MasterTap::read(float* out, int64_t maxFrames) {
  const int64_t head = head_.load(std::memory_order_acquire);  // every gap before it is queued by now
  const int64_t tail = tail_.load(std::memory_order_relaxed);
  int64_t n = std::min(maxFrames, head - tail);
  if (const Gap* gap = gaps_.peek()) n = std::min(n, gap->at - tail);
  if (n <= 0) return 0;
  const int64_t at = tail & (capacity_ - 1);
  const int64_t first = std::min(n, capacity_ - at);
  std::memcpy(out, ring_.get() + at * kChannels, sizeof(float) * static_cast<size_t>(first) * kChannels);
  std::memcpy(out + first * kChannels, ring_.get(),
              sizeof(float) * static_cast<size_t>(n - first) * kChannels);
  // Stored after the copies, since it lets capture overwrite these frames.
  tail_.store(tail + n, std::memory_order_release);
  return n;
}

int64_t MasterTap::takeGap() {
  head_.load(std::memory_order_acquire);
  const Gap* gap = gaps_.peek();
  // Until the gap is taken here, read keeps returning 0 at its position.
  if (gap == nullptr || gap->at != tail_.load(std::memory_order_relaxed)) return 0;
  const int64_t frames = gap->frames;
  gaps_.pop();
  return frames;
}

// Frames dropped since the last stored block were never queued. pendingGap_ is capture's own
// unsynchronized count, so call this only once capture has stopped.
int64_t MasterTap::takeTrailingGap() {
  return std::exchange(pendingGap_, 0);
}

}  // namespace korbix
