#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/master_tap.h"
#include "recording/recording_sink.h"

namespace korbix {

class AudioEngine;

/// Records what the master plays. The engine's render pass copies its output into a MasterTap and
/// goes on; the recorder's own thread drains the tap into the sink, so the music never waits for
/// the disk. When the disk falls so far behind that the tap is full, render passes are left out of
/// the recording (never out of the music) and counted as dropouts; their time is written as silence
/// once the disk catches up, so everything after keeps its place (the track list and the cue sheet
/// stay right). Quiet the output let go by without rendering is written as the silence it was, so
/// the file is the timeline the listener heard, as far as the output tells it (an output that stops
/// while quiet tells the quiet when it starts again: a stop during such a quiet ends the file where
/// the quiet began). Each time the writer has caught up with the tap it
/// makes the file readable as it stands (RecordingSink::checkpoint(): a WAV header true to the
/// data), so a file cut off by a crash reads up to what had reached the disk; stop() finishes it.
///
/// Thread-safety: start(), stop() and the destructor on the engine's control thread; the counters
/// from any thread.
class Recorder {
 public:
  /// Ten seconds of audio: more than any disk stall short of a broken disk.
  static constexpr int64_t kDefaultBufferFrames = 10 * 44100;

  explicit Recorder(AudioEngine& engine, int64_t bufferFrames = kDefaultBufferFrames);
  /// Stops (see stop()).
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  /// Starts recording into `sink` from the next render pass on. False while one is running.
  bool start(std::unique_ptr<RecordingSink> sink);
  /// Takes the tap away from the engine, writes what it still holds and closes the file. False if
  /// writing failed at any point (see error()). Nothing happens when not recording.
  bool stop();

  bool recording() const { return thread_.joinable(); }
  /// The engine frame of the file's first sample, -1 until the first pass has been taken.
  SampleFrames originFrame() const;
  /// Frames in the file so far, silence for dropouts included.
  int64_t framesWritten() const { return framesWritten_.load(std::memory_order_relaxed); }
  /// Render passes left out of the recording, and their frames.
  uint64_t dropouts() const;
  uint64_t droppedFrames() const;
  /// The first fault of the sink; empty while all is well. Control thread, after stop().
  const std::string& error() const { return error_; }
  /// True from the moment a write has failed (the disk full, gone or broken): nothing more is
  /// written, the file stays readable up to there, and stop() still finishes it. Any thread, so
  /// that a display can say so at once rather than when the DJ stops.
  bool writingFailed() const { return writeFailed_.load(std::memory_order_acquire); }
  /// The sink's text for that failure; empty while writing goes well. Any thread.
  std::string writeFailure() const { return writingFailed() ? failure_ : std::string(); }
  /// Blocks until writingFailed(): for a caller that has made the disk fail and must see it handled.
  void waitUntilWritingFails() const { writeFailed_.wait(false, std::memory_order_acquire); }

 private:
  void drain();
  // Writes everything the tap holds now, then makes the file readable as it stands if anything was.
  void catchUp();
  // Writes what the tap holds now; false when there was nothing.
  bool drainOnce();
  void writeSilence(int64_t frames);
  // Writer thread: gives up writing and tells every thread why.
  void fail();

  AudioEngine& engine_;
  const int64_t bufferFrames_;
  std::unique_ptr<MasterTap> tap_;
  std::unique_ptr<RecordingSink> sink_;
  std::unique_ptr<float[]> scratch_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;    // under mutex_
  bool finish_ = false;  // under mutex_: drain everything before quitting
  bool failed_ = false;  // writer thread until joined
  // Set once by the writer thread after failure_, which it never touches again until start().
  std::atomic<bool> writeFailed_{false};
  std::string failure_;
  std::atomic<int64_t> framesWritten_{0};
  uint64_t lastDropouts_ = 0;
  uint64_t lastDroppedFrames_ = 0;
  SampleFrames lastOrigin_{-1};
  std::string error_;
};

}  // namespace korbix
