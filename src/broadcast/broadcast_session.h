#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "broadcast/stream_connection.h"
#include "broadcast/stream_encoder.h"
#include "cdtime/positions.h"

namespace korbix {

class MasterTap;

/// Where a broadcast stands, as the window shows it beside "REC".
struct BroadcastStatus {
  enum class State { off, connecting, onAir, reconnecting, refused };
  State state = State::off;
  /// While reconnecting: whole seconds to the next attempt.
  int retryInSeconds = 0;
  /// The server's or the network's last word, for a tool tip.
  std::string error;

  /// "on air", "connecting…", "reconnecting in N s", "refused: wrong password", or empty when off.
  std::string text() const;
};

/// One broadcast of the master: what the tap hands on is encoded and sent to the server, a new
/// title starts a new chained stream on the very frame its entry was first heard, and a server that
/// is down, drops the connection or restarts is tried again with a growing pause, while the music
/// never waits for any of it (the tap is drained whether the stream is up or not). It keeps no
/// thread and reads no clock: pass() is called with the time, by the broadcast's thread in the
/// program and by the test on the simulated clock.
///
/// Thread-safety: pass() and finish() on one thread; titleAt() and status() from any thread.
class BroadcastSession {
 public:
  BroadcastSession(MasterTap& tap, std::unique_ptr<StreamEncoder> encoder,
                   std::unique_ptr<StreamConnection> connection);
  ~BroadcastSession();

  /// From engine frame `frame` on, the stream is titled `title`.
  void titleAt(SampleFrames frame, StreamTitle title);
  /// Drains the tap and moves the connection on, at `nowMs` milliseconds of a monotonic clock.
  void pass(int64_t nowMs);
  /// Ends the stream that runs (its last pages sent) and closes the connection.
  void finish();

  BroadcastStatus status() const;
  /// Frames the server was sent, silence for quiet stretches included.
  int64_t framesSent() const { return framesSent_.load(std::memory_order_relaxed); }
  /// Times a connection stood.
  int connections() const { return connections_.load(std::memory_order_relaxed); }

  /// The pauses between attempts: 1 s, doubling up to 30 s.
  static int64_t retryDelayMs(int failedAttempts);
  /// A source that sends nothing is dropped by the server; the tap that stays empty this long is the
  /// engine gone quiet, and the stream carries silence until the music comes back.
  static constexpr int64_t kQuietFillAfterMs = 1000;
  /// A connection that does not stand within this is given up and tried again.
  static constexpr int64_t kConnectTimeoutMs = 10000;

 private:
  struct TimedTitle {
    int64_t engineFrame;
    StreamTitle title;
  };
  void connect(int64_t nowMs);
  void moveConnectionOn(int64_t nowMs);
  void lostConnection(int64_t nowMs);
  /// Encodes `frames` taken from the tap (or silence for a null `samples`), starting a new stream
  /// wherever a title starts inside them.
  void encodeTaken(const float* samples, int64_t frames);
  void encodeOnAir(const float* samples, int64_t frames);
  void fillQuiet(int64_t nowMs);
  void send();
  void setState(BroadcastStatus::State state, int64_t retryAtMs = 0);

  MasterTap& tap_;
  std::unique_ptr<StreamEncoder> encoder_;
  std::unique_ptr<StreamConnection> connection_;
  std::vector<float> buffer_;
  std::string pages_;

  // The broadcast's thread.
  int64_t takenEngineFrame_ = -1;  // engine frame of the next frame the tap gives; -1 before the first
  StreamTitle currentTitle_;
  bool streamBegun_ = false;
  int failedAttempts_ = 0;
  int64_t retryAtMs_ = 0;
  int64_t connectingSinceMs_ = 0;
  int64_t onAirSinceMs_ = 0;
  int64_t framesSinceOnAir_ = 0;
  int64_t lastAudioMs_ = 0;
  int64_t silenceAhead_ = 0;  // frames of quiet sent that a gap the tap announces later accounts for

  mutable std::mutex mutex_;  // guards titles_ and status_
  std::deque<TimedTitle> titles_;
  BroadcastStatus status_;
  int64_t statusRetryAtMs_ = 0;
  int64_t statusNowMs_ = 0;

  std::atomic<int64_t> framesSent_{0};
  std::atomic<int> connections_{0};
};

}  // namespace korbix
