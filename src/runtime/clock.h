#pragma once

#include <cstdint>

namespace korbix {

/// The program's source of time: what the player, the loops and the timers go by, so that the whole
/// program can run on a simulated clock in tests and when a set is rendered to a file. The few
/// places that read the real clock on purpose (threads and devices that run in real time) are
/// named in this folder's README.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Monotonic milliseconds since an arbitrary origin.
  virtual int64_t nowMs() const = 0;
  /// Time of day in whole seconds since midnight (hours * 3600 + minutes * 60 + seconds).
  virtual int32_t secondsOfDay() const = 0;
};

/// The system's clocks.
class RealClock final : public Clock {
 public:
  int64_t nowMs() const override;
  int32_t secondsOfDay() const override;
};

}  // namespace korbix
