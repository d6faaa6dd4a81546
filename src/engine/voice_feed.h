#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "cdtime/positions.h"
#include "engine/spsc_queue.h"

namespace korbix {

/// The buffer between a drive's disc reader (the producer) and the audio engine (the consumer): a
/// ring of 16-bit stereo sample frames, cut into segments. Each reposition of the reader starts a
/// new segment with a generation number and the disc frame of its first sample; the consumer only
/// reads the segment of the generation it has been told to play, and skips what came before it.
/// So a seek never has to wait for the audio thread to flush anything: stale audio is simply
/// stepped over by the consumer's next pass.
///
/// Thread-safety: producer functions are called by one thread (the reader), consumer functions by
/// one other thread (the audio callback, or the control thread while no output renders). All of
/// them are lock-free, non-blocking and never allocate.
class VoiceFeed {
 public:
  /// `capacityFrames` is rounded up to a power of two.
  explicit VoiceFeed(int64_t capacityFrames);

  int64_t capacityFrames() const { return static_cast<int64_t>(mask_ + 1); }

  // --- producer ---

  /// Producer thread, non-blocking. Starts a segment whose first sample is `discFrame`; what was
  /// written before belongs to the previous one. False when too many segments are waiting for the
  /// consumer (try again later).
  bool beginSegment(uint32_t generation, SampleFrames discFrame);
  /// Producer thread, non-blocking. Frames that can be written without overwriting unread audio.
  int64_t writableFrames() const;
  /// Producer thread, non-blocking. Frames of the newest segment that the consumer has not read yet.
  int64_t aheadFrames() const;
  /// Producer thread, non-blocking. Appends `frames` frames (interleaved stereo) to the newest
  /// segment; at most writableFrames().
  void write(const int16_t* samples, int64_t frames);

  // --- consumer ---

  /// Consumer thread, non-blocking. Steps over every segment older than `generation` (freeing its
  /// space) and enters the segment of `generation` once the producer has begun it. True while the
  /// consumer is in that segment.
  bool enter(uint32_t generation);
  /// Consumer thread, non-blocking. Frames of the current segment ready to read.
  int64_t readableFrames() const;
  /// Consumer thread, non-blocking. The disc frame of the next frame to read (meaningful after
  /// enter() gave true).
  SampleFrames discFrame() const {
    return segmentDiscFrame_ + SampleFrames(static_cast<int64_t>(readIndex_ - segmentStart_));
  }
  /// Consumer thread, non-blocking. Copies up to `frames` frames of the current segment into `out`;
  /// returns how many.
  int64_t read(int16_t* out, int64_t frames);
  /// Consumer thread, non-blocking. As read(), but from `offset` frames past the next frame to read,
  /// and leaving the frames to be read again: what a voice that interpolates or stretches needs
  /// ahead of its position.
  int64_t peek(int16_t* out, int64_t frames, int64_t offset = 0) const;
  /// Consumer thread, non-blocking. Steps over up to `frames` frames of the current segment, as
  /// read() without the copy; returns how many.
  int64_t skip(int64_t frames);

 private:
  struct Marker {
    uint64_t ringIndex = 0;  // where the segment's first frame is written
    SampleFrames discFrame;
    uint32_t generation = 0;
  };
  // Repositions arrive at the pace of user actions; a handful waiting is already unusual.
  static constexpr size_t kMaxPendingSegments = 16;

  int64_t segmentEnd() const;

  std::unique_ptr<int16_t[]> samples_;
  uint64_t mask_ = 0;
  SpscQueue<Marker, kMaxPendingSegments> markers_;
  alignas(64) std::atomic<uint64_t> writeIndex_{0};
  alignas(64) std::atomic<uint64_t> readIndexShared_{0};  // the consumer's position, for the producer

  // Producer-only state.
  uint64_t producerSegmentStart_ = 0;

  // Consumer-only state.
  uint64_t readIndex_ = 0;
  uint64_t segmentStart_ = 0;
  SampleFrames segmentDiscFrame_;
  uint32_t generation_ = 0;
  bool inSegment_ = false;
};

}  // namespace korbix
