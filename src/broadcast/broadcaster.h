#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "broadcast/broadcast_session.h"
#include "broadcast/broadcast_target.h"
#include "engine/master_tap.h"

namespace korbix {

class AudioEngine;

/// The live broadcast of the master: the engine's render pass copies what the master plays into a
/// tap of the broadcast's own (the recording has another), and the broadcast's thread encodes and
/// sends it. The render pass never waits for the network: when the thread falls behind, the tap
/// leaves passes out and the stream's time is kept with silence.
///
/// Thread-safety: start(), stop() and the destructor on the engine's control thread (the window's);
/// titleAt() and status() from any thread.
class Broadcaster {
 public:
  /// Ten seconds of audio between the render pass and the network.
  static constexpr int64_t kTapFrames = 10 * 44100;
  /// How often the thread drains the tap and moves the connection on.
  static constexpr int kPassMs = 20;

  explicit Broadcaster(AudioEngine& engine);
  ~Broadcaster();
  Broadcaster(const Broadcaster&) = delete;
  Broadcaster& operator=(const Broadcaster&) = delete;

  /// Goes on air to `target` (connecting in the background); false with the reason when the
  /// encoder or the connection cannot even be set up. A broadcast that runs is stopped first.
  bool start(const BroadcastTarget& target, std::string* whyNot);
  /// Ends the stream cleanly and closes the connection. Nothing happens when off.
  void stop();
  bool running() const { return thread_.joinable(); }

  /// From engine frame `frame` on, the stream is titled `title`.
  void titleAt(SampleFrames frame, StreamTitle title);
  BroadcastStatus status() const;
  const std::string& describeTarget() const { return target_; }

 private:
  void run();

  AudioEngine& engine_;
  std::unique_ptr<MasterTap> tap_;
  std::unique_ptr<BroadcastSession> session_;
  std::string target_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool quit_ = false;  // under mutex_
};

}  // namespace korbix
