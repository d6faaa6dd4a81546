#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

namespace korbix {

/// The newest of a stream of values, handed from one thread to another without a lock: the writer
/// never waits for the reader, and the reader gets the value published last, whole, older ones
/// being dropped. Three slots: the one the writer fills, the one the reader holds, and the one in
/// between, which they swap for their own by one atomic exchange each.
///
/// Thread-safety: one writer thread and one reader thread at a time, as for SpscQueue. Both sides
/// are non-blocking, take no lock and never allocate, so the audio callback may be either.
template <typename T>
class LatestValue {
 public:
  /// Writer side. Non-blocking. Replaces a value the reader has not taken yet.
  void publish(const T& value) {
    slots_[back_] = value;
    back_ = middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel) & kSlotMask;
  }

  /// Reader side. Non-blocking; the value published since the last take, or nothing.
  std::optional<T> take() {
    if (!(middle_.load(std::memory_order_acquire) & kFresh)) return std::nullopt;
    front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kSlotMask;
    return slots_[front_];
  }

 private:
  static constexpr uint8_t kSlotMask = 3;
  static constexpr uint8_t kFresh = 4;  // the middle slot holds a value not taken yet

  std::array<T, 3> slots_{};
  uint8_t back_ = 0;                            // the writer's
  alignas(64) std::atomic<uint8_t> middle_{1};  // in between, with kFresh
  alignas(64) uint8_t front_ = 2;               // the reader's
};

}  // namespace korbix
