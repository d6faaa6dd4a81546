#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "runtime/clock.h"
#include "runtime/pump.h"
#include "runtime/ticker.h"

namespace korbix {

class SimTicker;

/// A clock that only moves when told to: the tests' clock, and the clock of a set rendered to a
/// file faster than real time. Advancing it fires, millisecond by millisecond, the
/// scripted actions and the tickers that fall due, and calls the step listeners (drives whose
/// position follows the clock, an audio engine rendering the span).
class SimClock final : public Clock {
 public:
  int64_t nowMs() const override { return nowMs_; }
  int32_t secondsOfDay() const override;
  void setSecondsOfDay(int32_t seconds) { startSecondsOfDay_ = seconds; }

  /// Runs `action` when the clock reaches `atMs` (at once on the next step if that has passed).
  void at(int64_t atMs, std::function<void()> action);
  /// Runs `action` `delayMs` from now.
  void after(int64_t delayMs, std::function<void()> action) { at(nowMs_ + delayMs, std::move(action)); }

  /// Advances the clock by `ms`, one millisecond at a time.
  void advance(int64_t ms);
  /// Advances until `until` returns true or `limitMs` have passed; true if `until` became true.
  bool advanceUntil(const std::function<bool()>& until, int64_t limitMs);

  using Listener = std::function<void(int64_t nowMs)>;
  int addStepListener(Listener listener);
  void removeStepListener(int id);

 private:
  friend class SimTicker;
  void step();
  void addTicker(SimTicker* ticker) { tickers_.push_back(ticker); }
  void removeTicker(SimTicker* ticker);

  int64_t nowMs_ = 0;
  int32_t startSecondsOfDay_ = 12 * 3600;  // noon: far from midnight, where the time of day wraps
  std::multimap<int64_t, std::function<void()>> actions_;
  std::vector<SimTicker*> tickers_;
  std::map<int, Listener> listeners_;
  int nextListenerId_ = 1;
};

/// `Timer1` on the simulated clock.
class SimTicker final : public Ticker {
 public:
  explicit SimTicker(SimClock& clock);
  ~SimTicker() override;
  int interval() const override { return intervalMs_; }
  void setInterval(int ms) override;
  bool enabled() const override { return enabled_; }
  void setEnabled(bool on) override;
  /// How many times the timer has fired.
  int ticks() const { return ticks_; }

 private:
  friend class SimClock;
  void fireIfDue(int64_t now);

  SimClock& clock_;
  int intervalMs_ = 1000;
  bool enabled_ = false;
  int64_t dueMs_ = 0;
  int ticks_ = 0;
};

/// The simulated "let pending events run": Qt's pending events without waiting, then one
/// millisecond of simulated time.
class SimPump final : public Pump {
 public:
  explicit SimPump(SimClock& clock) : clock_(clock) {}
  void letEventsRun() override;
  int64_t passes() const { return passes_; }
  /// Called on every pass, before the clock moves (a test can act "from inside" a loop).
  void setOnPass(std::function<void()> onPass) { onPass_ = std::move(onPass); }

 private:
  SimClock& clock_;
  int64_t passes_ = 0;
  std::function<void()> onPass_;
};

}  // namespace korbix
