#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace korbix {

/// One message as it arrived at an input port: the port's number, its bytes (the channel messages
/// of a controller are three at most) and when it came, in nanoseconds of the steady clock.
struct InboundMessage {
  uint32_t port = 0;
  uint8_t size = 0;
  uint8_t bytes[3] = {0, 0, 0};
  int64_t arrivedNs = 0;
};

/// The messages of every input port on their way to the user-interface thread. The ports' threads
/// (the sequencer's, or a JACK client's real-time process thread) push; one thread pops. A push
/// takes no lock, allocates nothing and never waits: it writes the message into a ring of fixed
/// cells and wakes the reader through an eventfd, which the reader's event loop watches.
class InboundQueue {
 public:
  /// Room for this many messages: a burst of a second of a jog wheel spun hard fits many times.
  static constexpr size_t kCapacity = 4096;

  InboundQueue();
  ~InboundQueue();
  InboundQueue(const InboundQueue&) = delete;
  InboundQueue& operator=(const InboundQueue&) = delete;

  /// Any thread, real-time safe. False when the ring is full: the message is dropped, as a
  /// controller's message that cannot be handled in time is better lost than late.
  bool push(const InboundMessage& message);
  /// The reader's thread only. False when no message waits.
  bool pop(InboundMessage& message);

  /// Readable while messages may wait; the reader calls `clearWake` before it pops them all.
  int wakeDescriptor() const { return wakeFd_; }
  void clearWake();

  /// The steady clock now, as `arrivedNs` counts it.
  static int64_t nowNs();

 private:
  struct Cell {
    std::atomic<size_t> sequence;
    InboundMessage message;
  };

  std::unique_ptr<Cell[]> cells_;
  alignas(64) std::atomic<size_t> enqueuePos_{0};
  alignas(64) std::atomic<size_t> dequeuePos_{0};
  int wakeFd_ = -1;
};

}  // namespace korbix
