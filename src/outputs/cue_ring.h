#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "engine/audio_format.h"
#include "engine/latest_value.h"
#include "outputs/stream_lead.h"

namespace korbix {

/// Stereo float frames from one thread to one other, lock-free: the cue bus from the master's
/// callback to the headphone device's. What does not fit is dropped (counted), never waited for.
/// Each push is stamped on one clock, so that the consumer can tell how far ahead of that clock the
/// producer stands (StreamLead), however late its callbacks come.
class CueRing {
 public:
  /// Seconds on a monotonic clock. Both sides read it in their callbacks: it must not block.
  using Clock = std::function<double()>;

  /// The system's monotonic clock, counted from when this is called.
  static Clock steadyClock() {
    const auto epoch = std::chrono::steady_clock::now();
    return
        [epoch] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - epoch).count(); };
  }

  /// `lateFrames`: a push this far behind the producer's best lead is taken for a producer that
  /// stopped and started again (StreamLead).
  CueRing(size_t capacityFrames, double lateFrames, Clock clock = steadyClock())
      : capacity_(capacityFrames),
        data_(std::make_unique<float[]>(2 * capacityFrames)),
        clock_(std::move(clock)),
        producerLead_(lateFrames) {}

  /// Either side. The ring's clock.
  double now() const { return clock_(); }

  /// Where the producer stood at its last push.
  struct ProducerStamp {
    /// How far the frames pushed so far run ahead of the clock's seconds times the stream's rate, at
    /// the producer's best recent push.
    double lead = 0;
    /// The clock at the last push.
    double at = 0;
    /// Pushes in a row that came on time, up to StreamLead::kWindow: few after a start or a stall.
    size_t steadyPushes = 0;
  };

  /// Producer only. Appends up to `count` frames; returns how many went in.
  size_t push(const float* frames, size_t count) {
    const uint64_t w = written_.load(std::memory_order_relaxed);
    const uint64_t r = read_.load(std::memory_order_acquire);
    const size_t n = std::min<size_t>(count, capacity_ - static_cast<size_t>(w - r));
    for (size_t i = 0; i < n; ++i) {
      const size_t at = static_cast<size_t>((w + i) % capacity_);
      data_[2 * at] = frames[2 * i];
      data_[2 * at + 1] = frames[2 * i + 1];
    }
    written_.store(w + n, std::memory_order_release);
    if (n < count) dropped_.fetch_add(count - n, std::memory_order_relaxed);
    // Only what went in: frames lost here never reach the headphones, so they do not wait either.
    const double at = now();
    const double lead = producerLead_.note(static_cast<double>(w + n), at, kSampleRate);
    stamps_.publish({lead, at, producerLead_.callbacks()});
    return n;
  }

  /// Consumer only. Takes up to `count` frames; returns how many came out.
  size_t pop(float* out, size_t count) {
    const uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t w = written_.load(std::memory_order_acquire);
    const size_t n = std::min<size_t>(count, static_cast<size_t>(w - r));
    for (size_t i = 0; i < n; ++i) {
      const size_t at = static_cast<size_t>((r + i) % capacity_);
      out[2 * i] = data_[2 * at];
      out[2 * i + 1] = data_[2 * at + 1];
    }
    read_.store(r + n, std::memory_order_release);
    return n;
  }

  /// Consumer only. Passes over up to `count` waiting frames unheard; returns how many.
  size_t skip(size_t count) {
    const uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t w = written_.load(std::memory_order_acquire);
    const size_t n = std::min<size_t>(count, static_cast<size_t>(w - r));
    read_.store(r + n, std::memory_order_release);
    return n;
  }

  /// Consumer only. Where the producer stood at its last push; none before its first.
  std::optional<ProducerStamp> producer() {
    if (const std::optional<ProducerStamp> fresh = stamps_.take()) lastStamp_ = fresh;
    return lastStamp_;
  }

  /// Either side. Frames waiting now.
  size_t fill() const {
    return static_cast<size_t>(written_.load(std::memory_order_acquire) -
                               read_.load(std::memory_order_acquire));
  }
  size_t capacity() const { return capacity_; }
  /// Frames that found the ring full.
  uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  const size_t capacity_;
  std::unique_ptr<float[]> data_;
  std::atomic<uint64_t> written_{0};
  std::atomic<uint64_t> read_{0};
  std::atomic<uint64_t> dropped_{0};
  const Clock clock_;
  StreamLead producerLead_;                 // the producer's
  LatestValue<ProducerStamp> stamps_;       // from the producer to the consumer
  std::optional<ProducerStamp> lastStamp_;  // the consumer's copy
};

}  // namespace korbix
