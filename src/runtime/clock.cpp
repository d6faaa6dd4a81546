/*
 * Reads a steady clock for measuring intervals, which changes to the system time do not move, and
 * local time for the time of day.
 */
#include "runtime/clock.h"

#include <chrono>
#include <ctime>

namespace korbix {

int64_t RealClock::nowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int32_t RealClock::secondsOfDay() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

}  // namespace korbix
