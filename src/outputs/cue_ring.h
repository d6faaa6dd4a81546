#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace korbix {

/// Stereo float frames from one thread to one other, lock-free: the cue bus from the master's
/// callback to the headphone device's. What does not fit is dropped (counted), never waited for.
class CueRing {
 public:
  explicit CueRing(size_t capacityFrames)
      : capacity_(capacityFrames), data_(std::make_unique<float[]>(2 * capacityFrames)) {}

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
};

}  // namespace korbix
