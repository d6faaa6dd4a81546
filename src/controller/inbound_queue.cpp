#include "controller/inbound_queue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>

namespace korbix {

// A bounded queue of many writers and one reader after Dmitry Vyukov's: each cell's sequence says
// whose turn it is, so a writer claims a cell with one compare-and-swap and publishes it with one
// store, and the reader never waits for a writer that is still copying into an earlier cell.
static_assert((InboundQueue::kCapacity & (InboundQueue::kCapacity - 1)) == 0, "the ring wraps by a mask");

InboundQueue::InboundQueue() : cells_(std::make_unique<Cell[]>(kCapacity)) {
  for (size_t i = 0; i < kCapacity; ++i) cells_[i].sequence.store(i, std::memory_order_relaxed);
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

InboundQueue::~InboundQueue() {
  if (wakeFd_ >= 0) close(wakeFd_);
}

bool InboundQueue::push(const InboundMessage& message) {
  size_t pos = enqueuePos_.load(std::memory_order_relaxed);
  Cell* cell = nullptr;
  for (;;) {
    cell = &cells_[pos & (kCapacity - 1)];
    const size_t sequence = cell->sequence.load(std::memory_order_acquire);
    const auto diff = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(pos);
    if (diff == 0) {
      if (enqueuePos_.compare_exchange_weak(pos, pos + 1, std::memory_order_relaxed)) break;
    } else if (diff < 0) {
      return false;  // full
    } else {
      pos = enqueuePos_.load(std::memory_order_relaxed);
    }
  }
  cell->message = message;
  cell->sequence.store(pos + 1, std::memory_order_release);
  // Adding to an eventfd's count is one system call that never blocks: it only fails when the
  // count would overflow, and then the reader is woken already.
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
  return true;
}

bool InboundQueue::pop(InboundMessage& message) {
  const size_t pos = dequeuePos_.load(std::memory_order_relaxed);
  Cell& cell = cells_[pos & (kCapacity - 1)];
  const size_t sequence = cell.sequence.load(std::memory_order_acquire);
  if (static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(pos + 1) < 0) return false;
  message = cell.message;
  cell.sequence.store(pos + kCapacity, std::memory_order_release);
  dequeuePos_.store(pos + 1, std::memory_order_relaxed);
  return true;
}

void InboundQueue::clearWake() {
  uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(wakeFd_, &count, sizeof count);
}

int64_t InboundQueue::nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace korbix
