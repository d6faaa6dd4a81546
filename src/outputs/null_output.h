#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "outputs/audio_output.h"

namespace korbix {

class AudioEngine;

/// The sound card of a machine without one: a thread that renders the engine block by block at the
/// pace of the real clock and throws the audio away. The drives then play, and report positions,
/// in real time, exactly as with a sound card. While the engine is quiet (nothing plays or waits to
/// start) the thread sleeps until the engine has something new, so an idle program costs nothing.
class NullOutput : public AudioOutput {
 public:
  /// 512 frames is 11.6 ms, the block size of a typical desktop sound setup.
  static constexpr int kDefaultBlockFrames = 512;

  explicit NullOutput(AudioEngine& engine, int blockFrames = kDefaultBlockFrames);
  ~NullOutput() override;

  std::string name() const override { return "no sound output (silent)"; }
  /// Control thread. Starts the pacing thread.
  bool start() override;
  /// Control thread. Blocks until the pacing thread has ended.
  void stop() override;
  bool running() const override { return thread_.joinable(); }

  /// Thread-safe, non-blocking. Blocks rendered after their time had come (the thread was late).
  uint64_t lateBlocks() const { return lateBlocks_.load(std::memory_order_relaxed); }
  /// Thread-safe, non-blocking. Whether the pacing thread got real-time scheduling (it asks for it,
  /// as sound servers do, and runs at normal priority where the user may not have it).
  bool realtimePriority() const { return realtime_.load(std::memory_order_relaxed); }

 private:
  void run();
  void wakeUp();

  AudioEngine& engine_;
  const int blockFrames_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;
  bool woken_ = false;  // the engine has had something new since the pacing thread last looked
  std::thread thread_;
  std::atomic<uint64_t> lateBlocks_{0};
  std::atomic<bool> realtime_{false};
};

}  // namespace korbix
