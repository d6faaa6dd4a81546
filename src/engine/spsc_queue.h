#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>

namespace korbix {

/// A fixed-size single-producer single-consumer queue of trivially copyable items. Neither side
/// ever blocks, locks or allocates, so the audio callback may be either side.
///
/// Thread-safety: exactly one thread may push and exactly one (other or the same) thread may pop
/// and peek at a time. Which threads those are may change only across a synchronising event (a
/// thread start or join), as when an output stops and the control thread takes over the consumer.
template <typename T, size_t kCapacity>
class SpscQueue {
  static_assert((kCapacity & (kCapacity - 1)) == 0, "capacity must be a power of two");

 public:
  /// Producer side. Non-blocking; false when the queue is full.
  bool push(const T& item) {
    const size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == kCapacity) return false;
    items_[head & (kCapacity - 1)] = item;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  /// Producer side. Non-blocking; true when the consumer has taken every item pushed.
  bool drained() const {
    return head_.load(std::memory_order_relaxed) == tail_.load(std::memory_order_acquire);
  }

  /// Consumer side. Non-blocking; the oldest item, or nothing when the queue is empty.
  std::optional<T> pop() {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return std::nullopt;
    T item = items_[tail & (kCapacity - 1)];
    tail_.store(tail + 1, std::memory_order_release);
    return item;
  }

  /// Consumer side. Non-blocking; the oldest item without removing it.
  const T* peek() const {
    const size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return nullptr;
    return &items_[tail & (kCapacity - 1)];
  }

 private:
  std::array<T, kCapacity> items_{};
  alignas(64) std::atomic<size_t> head_{0};  // written by the producer
  alignas(64) std::atomic<size_t> tail_{0};  // written by the consumer
};

}  // namespace korbix
