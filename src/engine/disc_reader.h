#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "cdtime/positions.h"
#include "engine/audio_format.h"
#include "engine/realtime_check.h"
#include "engine/voice_feed.h"

namespace korbix {

class DiscSource;

/// Reads a drive's disc into its VoiceFeed, a few seconds ahead of what the engine plays. Disc
/// sources may block on I/O (a physical drive spins up, an image decodes), so the audio callback
/// never calls them: in threaded mode a reader thread of its own does, and in synchronous mode the
/// thread that renders (under the simulated clock) does, on demand, so that everything happens in
/// one deterministic order.
///
/// Thread-safety: the control functions are called by one control thread (the user-interface
/// thread). They may block briefly on the reader's mutex (never on the audio thread, which never
/// touches the reader: every lock is taken through lock(), which checks that).
class DiscReader {
 public:
  enum class Mode { threaded, synchronous };

  /// How much the reader keeps buffered ahead of the play position: enough to ride out a slow
  /// read of a physical drive (a seek on a scratched disc can take a second or two).
  static constexpr int64_t kTargetAheadFrames = 4 * int64_t{kSampleRate};
  /// What a seek waits for: half the target. A play from the sought position then starts at once
  /// and has two seconds in hand while the reader reads on, yet a physical drive reading at 4x
  /// makes the seek wait only half a second (the program seeks five seconds before a mix point).
  static constexpr int64_t kSeekFilledFrames = kTargetAheadFrames / 2;
  /// A third of a second per read: large enough that a drive streams efficiently, small enough that
  /// a reposition gets its first audio quickly.
  static constexpr int kReadChunkSectors = 25;

  DiscReader(VoiceFeed& feed, Mode mode);
  ~DiscReader();
  DiscReader(const DiscReader&) = delete;
  DiscReader& operator=(const DiscReader&) = delete;

  /// Control thread. Changes the disc to read (nullptr: none). Blocks until no read of the old
  /// source is in progress, so the caller may destroy the old source afterwards. The reader is
  /// idle until the next reposition.
  void setSource(DiscSource* source);

  /// Control thread, non-blocking. Starts a new segment `generation` at `discFrame` and reads on
  /// up to `endFrame` (exclusive), the end of the disc's audio. Drops a queued segment.
  void reposition(uint32_t generation, SampleFrames discFrame, SampleFrames endFrame);

  /// Control thread, non-blocking. Reads the current segment only up to `afterFrame`, then starts
  /// segment `generation` at `discFrame`, read on up to `endFrame`: the audio of a voice's next
  /// play, read while it still plays the one before, so that it can start there the moment the
  /// first one ends without anybody repositioning the reader then. Replaces a queued segment.
  void queueAfter(uint32_t generation, SampleFrames discFrame, SampleFrames endFrame,
                  SampleFrames afterFrame);
  /// Control thread, non-blocking. Drops the queued segment `generation` if the reader has not
  /// started it; true when it had (the current segment then ended where it was queued after).
  bool dropQueued(uint32_t generation);

  /// Control thread (threaded mode). Blocks until segment `generation` has kSeekFilledFrames
  /// buffered or has been read to its end, calling `whileWaiting` every few milliseconds (the engine
  /// uses it to step over stale audio when no output renders). False on `timeout`.
  template <typename F>
  bool waitFilled(uint32_t generation, std::chrono::milliseconds timeout, F&& whileWaiting);

  /// Synchronous mode only, on the rendering thread: applies a pending reposition or reads one
  /// chunk if the newest segment has less than `wantAhead` frames buffered. False when there was
  /// nothing to do (nothing wanted, no room, or the end reached).
  bool pumpOnce(int64_t wantAhead = kTargetAheadFrames);

 private:
  struct Segment {
    uint32_t generation = 0;
    SampleFrames nextFrame;  // next disc frame to read
    SampleFrames endFrame;
  };
  enum class Step { idle, applied, read, blocked };

  // Every lock of mutex_ is taken here: the audio callback must never wait for the reader.
  std::unique_lock<std::mutex> lock(const char* caller) const {
    rtCheckMayBlock(caller);
    return std::unique_lock(mutex_);
  }
  bool filled(uint32_t generation) const;  // with mutex_ held
  Step step(std::unique_lock<std::mutex>& lock, int64_t wantAhead);
  bool nothingToRead() const;    // with mutex_ held: no disc, no segment, or the segment read to its end
  SampleFrames readEnd() const;  // with mutex_ held: where the current segment's reading stops
  void run();

  VoiceFeed& feed_;
  const Mode mode_;
  std::vector<int16_t> chunk_;  // one read, before it goes into the ring

  mutable std::mutex mutex_;
  std::condition_variable changed_;  // reposition, source change, a read done, quit
  DiscSource* source_ = nullptr;
  std::optional<Segment> pending_;
  std::optional<Segment> current_;
  std::optional<Segment> queued_;  // begins once current_ has been read up to queuedAfter_
  SampleFrames queuedAfter_;
  bool reading_ = false;
  bool quit_ = false;
  std::thread thread_;
};

template <typename F>
bool DiscReader::waitFilled(uint32_t generation, std::chrono::milliseconds timeout, F&& whileWaiting) {
  // Short waits rather than one long one: stale audio of an earlier segment may be holding the room
  // the new segment needs, and only `whileWaiting` can free it when no output renders.
  constexpr auto kRecheck = std::chrono::milliseconds(2);
  auto locked = lock("DiscReader::waitFilled");
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!filled(generation)) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    locked.unlock();
    whileWaiting();
    locked.lock();
    changed_.notify_all();
    changed_.wait_for(locked, kRecheck);
  }
  return true;
}

}  // namespace korbix
