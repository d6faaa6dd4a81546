#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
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
///
/// It can also leap: one step straight to the next moment at which anything is due, which renders
/// the whole span in between at once. Whoever changes by itself at moments the clock cannot see
/// (an engine whose voices move on, a wait that ends) says when through a due source; everything
/// else only changes in a step, so a leap lands on every moment a millisecond step would have
/// found something new at, and nowhere in between.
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

  /// The first moment after now at which something is due, but no later than `limitMs`: a
  /// scripted action, a tick of a running ticker, the next whole second (the time of day changes)
  /// or what a due source names.
  int64_t nextDueMs(int64_t limitMs) const;
  /// Advances to nextDueMs(limitMs) in one step (no step when that is not after now).
  void leap(int64_t limitMs);
  /// As advanceUntil, in leaps: `until` is asked after each of them.
  bool leapUntil(const std::function<bool()>& until, int64_t limitMs);

  using Listener = std::function<void(int64_t nowMs)>;
  int addStepListener(Listener listener);
  void removeStepListener(int id);

  /// Names the first moment after `nowMs` at which its owner changes by itself, or none.
  using DueSource = std::function<std::optional<int64_t>(int64_t nowMs)>;
  int addDueSource(DueSource source);
  void removeDueSource(int id);

 private:
  friend class SimTicker;
  void step() { stepTo(nowMs_ + 1); }
  void stepTo(int64_t ms);
  void addTicker(SimTicker* ticker) { tickers_.push_back(ticker); }
  void removeTicker(SimTicker* ticker);

  int64_t nowMs_ = 0;
  int32_t startSecondsOfDay_ = 12 * 3600;  // noon: far from midnight, where the time of day wraps
  std::multimap<int64_t, std::function<void()>> actions_;
  std::vector<SimTicker*> tickers_;
  std::map<int, Listener> listeners_;
  int nextListenerId_ = 1;
  std::map<int, DueSource> dueSources_;
  int nextDueSourceId_ = 1;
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
  /// The moment of the next tick, if it runs.
  std::optional<int64_t> nextTickMs() const;

  SimClock& clock_;
  int intervalMs_ = 1000;
  bool enabled_ = false;
  int64_t dueMs_ = 0;
  int ticks_ = 0;
};

/// The simulated "let pending events run": Qt's pending events without waiting, then one
/// millisecond of simulated time, or a leap to the next moment something is due.
class SimPump final : public Pump {
 public:
  enum class Pace {
    /// A millisecond a pass, whatever is due: what the tests count passes and time by.
    millisecond,
    /// A leap a pass (SimClock::leap): a long loop whose passes see nothing new in between is not
    /// run in between, so a rendering takes a pass for each moment that matters.
    leaps,
  };
  explicit SimPump(SimClock& clock, Pace pace = Pace::millisecond) : clock_(clock), pace_(pace) {}
  void letEventsRun() override;
  /// A pass as any other: the simulated clock moves on as it does for every pass.
  void letEventsRunAtRest() override;
  int64_t passes() const { return passes_; }
  /// How many of the passes were passes at rest.
  int64_t passesAtRest() const { return passesAtRest_; }
  /// Called on every pass, before the clock moves (a test can act "from inside" a loop).
  void setOnPass(std::function<void()> onPass) { onPass_ = std::move(onPass); }

 private:
  SimClock& clock_;
  const Pace pace_;
  int64_t passes_ = 0;
  int64_t passesAtRest_ = 0;
  std::function<void()> onPass_;
};

}  // namespace korbix
