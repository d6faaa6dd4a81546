#include "runtime/sim_clock.h"

#include <QCoreApplication>
#include <algorithm>

namespace korbix {

namespace {
constexpr int32_t kSecondsPerDay = 24 * 3600;
constexpr int64_t kMsPerSecond = 1000;
}  // namespace

int32_t SimClock::secondsOfDay() const {
  // From the noon start, 43,200,000 ms later gives (43200 + 43200) % 86400 = 0, midnight.
  return static_cast<int32_t>((startSecondsOfDay_ + nowMs_ / 1000) % kSecondsPerDay);
}

void SimClock::at(int64_t atMs, std::function<void()> action) { actions_.emplace(atMs, std::move(action)); }

void SimClock::advance(int64_t ms) {
  // The end is fixed first, so time that a nested call advances counts towards it.
  const int64_t end = nowMs_ + ms;
  while (nowMs_ < end) step();
}

bool SimClock::advanceUntil(const std::function<bool()>& until, int64_t limitMs) {
  const int64_t end = nowMs_ + limitMs;
  // The condition is tested before the limit, so it gets a last look at the end, and a limit of 0
  // still tests it once.
  while (!until()) {
    if (nowMs_ >= end) return false;
    step();
  }
  return true;
}

int64_t SimClock::nextDueMs(int64_t limitMs) const {
  // The time of day is read in whole seconds: its next change is the next whole second.
  int64_t due = std::min(limitMs, (nowMs_ / kMsPerSecond + 1) * kMsPerSecond);
  if (!actions_.empty()) due = std::min(due, actions_.begin()->first);
  for (const SimTicker* ticker : tickers_) {
    if (const auto tick = ticker->nextTickMs()) due = std::min(due, *tick);
  }
  for (const auto& [id, source] : dueSources_) {
    if (const auto at = source(nowMs_)) due = std::min(due, *at);
  }
  // Something overdue (an action scheduled for a moment already past) is due in the next step.
  return std::max(due, nowMs_ + 1);
}

void SimClock::leap(int64_t limitMs) {
  if (limitMs <= nowMs_) return;
  stepTo(std::min(nextDueMs(limitMs), limitMs));
}

bool SimClock::leapUntil(const std::function<bool()>& until, int64_t limitMs) {
  const int64_t end = nowMs_ + limitMs;
  while (!until()) {
    if (nowMs_ >= end) return false;
    leap(end);
  }
  return true;
}

int SimClock::addDueSource(DueSource source) {
  const int id = nextDueSourceId_++;
  dueSources_.emplace(id, std::move(source));
  return id;
}

void SimClock::removeDueSource(int id) { dueSources_.erase(id); }

int SimClock::addStepListener(Listener listener) {
  const int id = nextListenerId_++;
  listeners_.emplace(id, std::move(listener));
  return id;
}

void SimClock::removeStepListener(int id) { listeners_.erase(id); }

void SimClock::removeTicker(SimTicker* ticker) {
  tickers_.erase(std::remove(tickers_.begin(), tickers_.end(), ticker), tickers_.end());
}

void SimClock::stepTo(int64_t ms) {
  nowMs_ = ms;
  // Listeners first: a drive's position has moved on before anything that looks at it runs.
  for (auto it = listeners_.begin(); it != listeners_.end();) {
    const int id = it->first;
    it->second(nowMs_);
    it = listeners_.upper_bound(id);  // a listener may remove itself or others
  }
  while (!actions_.empty() && actions_.begin()->first <= nowMs_) {
    auto action = std::move(actions_.begin()->second);
    actions_.erase(actions_.begin());
    action();  // may advance the clock itself (a scripted action inside a loop)
  }
  const std::vector<SimTicker*> tickers = tickers_;  // a tick may create or destroy tickers
  for (SimTicker* ticker : tickers) {
    if (std::find(tickers_.begin(), tickers_.end(), ticker) != tickers_.end()) ticker->fireIfDue(nowMs_);
  }
}

SimTicker::SimTicker(SimClock& clock) : clock_(clock) { clock_.addTicker(this); }

SimTicker::~SimTicker() { clock_.removeTicker(this); }

void SimTicker::setInterval(int ms) {
  intervalMs_ = ms;
  if (enabled_) dueMs_ = clock_.nowMs() + intervalMs_;  // as a running QTimer restarts
}

void SimTicker::setEnabled(bool on) {
  if (on && !enabled_) dueMs_ = clock_.nowMs() + intervalMs_;
  enabled_ = on;
}

std::optional<int64_t> SimTicker::nextTickMs() const {
  if (!enabled_ || intervalMs_ <= 0) return std::nullopt;
  return dueMs_;
}

void SimTicker::fireIfDue(int64_t now) {
  if (!enabled_ || intervalMs_ <= 0 || now < dueMs_) return;
  // Set before the callback, so that an interval chosen there keeps its own due time.
  dueMs_ = now + intervalMs_;
  ++ticks_;
  fire();
}

void SimPump::letEventsRunAtRest() {
  ++passesAtRest_;
  letEventsRun();
}

void SimPump::letEventsRun() {
  ++passes_;
  if (onPass_) onPass_();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (pace_ == Pace::leaps) {
    // The next whole second is always due, so a leap is never longer than that.
    clock_.leap(clock_.nowMs() + kMsPerSecond);
  } else {
    clock_.advance(1);
  }
}

}  // namespace korbix
