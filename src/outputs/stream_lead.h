#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

namespace korbix {

/// How far a stream runs ahead of a clock: the frames it has passed so far, less the clock's seconds
/// times its nominal rate. Sampled at each of its callbacks, that lead jumps by a whole callback
/// and, since a callback may run late but never early, dips whenever one is late (by a hundred
/// frames at a scheduler's whim, by some hundreds when the machine is busy). The earliest callback
/// of the last kWindow is the one that tells where the stream really is: its lead is the best, so
/// the best of the window is taken. Both headphone callbacks (the master's, which feeds the cue
/// stream, and the headphone device's, which takes it) are measured so, against one clock, and the
/// difference of the two leads is what waits between them, free of either side's jitter.
///
/// A callback further behind the best of its window than `lateFrames` is no late callback but a
/// stream that stopped (a pause, a device that started late): the window starts again from it.
/// One thread only.
class StreamLead {
 public:
  /// A little under a second of 512-frame callbacks: many more on-time callbacks than late ones.
  static constexpr size_t kWindow = 64;

  explicit StreamLead(double lateFrames) : lateFrames_(lateFrames) {}

  /// The lead after a callback at `seconds` has brought the stream to `frames`.
  double note(double frames, double seconds, double rate) {
    const double lead = frames - seconds * rate;
    if (count_ > 0 && best() - lead > lateFrames_) restart();
    leads_[next_] = lead;
    next_ = (next_ + 1) % kWindow;
    count_ = std::min(count_ + 1, kWindow);
    return best();
  }

  /// Forgets the window: the next callback starts it again.
  void restart() { count_ = 0; }

  /// The callbacks in the window: how many came in a row since the stream started, up to kWindow.
  size_t callbacks() const { return count_; }

 private:
  double best() const {
    // The last count_ leads end just before next_.
    double most = leads_[(next_ + kWindow - 1) % kWindow];
    for (size_t i = 1; i < count_; ++i) most = std::max(most, leads_[(next_ + kWindow - 1 - i) % kWindow]);
    return most;
  }

  double lateFrames_;
  std::array<double, kWindow> leads_{};
  size_t next_ = 0;
  size_t count_ = 0;
};

}  // namespace korbix
