#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "cdtime/positions.h"
#include "engine/spsc_queue.h"

namespace korbix {

/// What the master plays, handed from the render thread to one reader (a recorder's thread) through
/// a fixed ring of frames. The render side never waits and never allocates: when the ring has no
/// room for a whole render pass, that pass is left out of the recording and counted, and the reader
/// learns where the gap lies and how long it is, so that what follows keeps its place in time.
/// Time the output let go by without a render, because the engine was quiet, reaches the reader the
/// same way, as a gap, uncounted: the listener heard silence then, and a recording keeps it.
///
/// Thread-safety: capture() and captureQuiet() on the render thread only (the engine calls them, or
/// the thread that stands in for it while no render runs); read(), takeGap() and takeTrailingGap()
/// on one reader thread; the counters from any thread.
class MasterTap {
 public:
  /// A ring of `capacityFrames` stereo frames (rounded up to a power of two).
  explicit MasterTap(int64_t capacityFrames);
  MasterTap(const MasterTap&) = delete;
  MasterTap& operator=(const MasterTap&) = delete;

  /// Render thread, non-blocking, lock-free. Takes `frames` interleaved stereo frames of the master,
  /// the first being engine frame `engineFrame`, or leaves them out whole when they do not fit.
  void capture(const float* samples, int frames, SampleFrames engineFrame);
  /// Render thread, non-blocking, lock-free. `frames` of silence went by without a render, the first
  /// being engine frame `engineFrame`. Before anything has been captured they are time that passed
  /// before the recording began (an output reports a quiet stretch once it is over, and a new tap
  /// wakes it), so the recording begins where they end.
  void captureQuiet(int64_t frames, SampleFrames engineFrame);

  /// Reader. Copies up to `maxFrames` captured frames into `out`, never across a gap: 0 when the
  /// ring is empty or a gap comes first (see takeGap()).
  int64_t read(float* out, int64_t maxFrames);
  /// Reader. When the next thing in the stream is a gap: its length in frames, taken; else 0.
  int64_t takeGap();
  /// Reader, once the engine no longer captures into the tap (after setMasterTap(nullptr)): the
  /// frames of the last passes left out, which no later pass announced; taken.
  int64_t takeTrailingGap();

  /// Any thread. The engine frame of the recording's first frame, -1 before it is known.
  SampleFrames firstEngineFrame() const { return SampleFrames(firstFrame_.load(std::memory_order_acquire)); }
  /// Any thread. Render passes left out, and the frames they held.
  uint64_t dropouts() const { return dropouts_.load(std::memory_order_relaxed); }
  uint64_t droppedFrames() const { return droppedFrames_.load(std::memory_order_relaxed); }

 private:
  struct Gap {
    int64_t at = 0;  // the ring position (in frames) at which it lies
    int64_t frames = 0;
  };

  const int64_t capacity_;
  std::unique_ptr<float[]> ring_;
  alignas(64) std::atomic<int64_t> head_{0};  // frames captured, written by the render thread
  alignas(64) std::atomic<int64_t> tail_{0};  // frames read, written by the reader
  SpscQueue<Gap, 256> gaps_;
  // Render thread: announces the frames not yet announced as a gap at the head, when the queue has room.
  bool announcePendingGap(int64_t head);

  int64_t pendingGap_ = 0;  // render thread: frames left out or quiet, not yet announced
  std::atomic<int64_t> firstFrame_{-1};
  std::atomic<uint64_t> dropouts_{0};
  std::atomic<uint64_t> droppedFrames_{0};
};

}  // namespace korbix
