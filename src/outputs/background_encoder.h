#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outputs/file_encoder.h"

namespace korbix {

/// Runs another FileEncoder on a thread of its own, fed in large blocks: the caller hands its
/// frames over and goes on (a rendering renders the next span) while the file is encoded and
/// written, so that a FLAC rendering takes about as long as the encoding alone and the caller makes
/// one hand-over where it would make a write() for each of its spans. The bytes of the file are
/// those the encoder writes on its own, however the frames came.
///
/// A fault on the thread shows from the next call on (write() false, error() set), as the frames
/// it lost may already have been handed over. One caller thread at a time, as for any FileEncoder.
class BackgroundEncoder final : public FileEncoder {
 public:
  /// Frames in a block: a second and a half of audio, 256 KiB.
  static constexpr int64_t kBlockFrames = 65536;
  /// Blocks handed over and not yet encoded before write() waits for the encoder: the caller runs
  /// ahead of a slower encoder by this much, no more.
  static constexpr size_t kBlocksAhead = 4;

  BackgroundEncoder(std::unique_ptr<FileEncoder> encoder, int channels);
  /// Closes the file (see close()).
  ~BackgroundEncoder() override;
  BackgroundEncoder(const BackgroundEncoder&) = delete;
  BackgroundEncoder& operator=(const BackgroundEncoder&) = delete;

  /// Copies the frames; hands a full block to the thread, waiting while kBlocksAhead are pending.
  bool write(const int16_t* samples, int64_t frames) override;
  /// Hands over what is held, waits until the thread has written it all, and makes the file
  /// readable as it stands (FileEncoder::checkpoint() of the encoder, on its thread).
  bool checkpoint() override;
  /// Hands over what is held, waits until it is written and the file closed; ends the thread.
  bool close() override;
  const std::string& error() const override { return error_; }

 private:
  struct Job {
    enum class Kind { samples, checkpoint, close };
    Kind kind = Kind::samples;
    std::vector<int16_t> samples;
  };

  void run();
  void handOver();
  /// Queues `job` and waits until the thread has done it; false once anything has failed.
  bool finish(Job::Kind kind);
  /// After a fault on the thread: takes its message, false. True while all is well.
  bool stillWell();

  std::unique_ptr<FileEncoder> encoder_;
  const size_t channels_;
  const size_t blockSamples_;
  std::vector<int16_t> filling_;
  bool closed_ = false;
  bool closedWell_ = false;
  std::string error_;  // the caller's copy

  std::mutex mutex_;
  std::condition_variable changed_;
  // Guarded by mutex_.
  std::deque<Job> jobs_;
  std::vector<std::vector<int16_t>> spare_;  // written blocks, kept for their memory
  bool busy_ = false;                        // the thread works on a job it has taken
  std::string threadError_;
  // Set under mutex_ with threadError_; read without it, so that a write() that hands nothing
  // over takes no lock.
  std::atomic<bool> failed_{false};

  std::thread thread_;  // last: starts once everything it uses is made
};

}  // namespace korbix
