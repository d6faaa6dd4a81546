#include "runtime/sim_clock.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace korbix {
namespace {

/// The times at which the clock's listeners were called.
class StepLog {
 public:
  explicit StepLog(SimClock& clock)
      : clock_(clock), id_(clock.addStepListener([this](int64_t now) { steps.push_back(now); })) {}
  ~StepLog() { clock_.removeStepListener(id_); }
  std::vector<int64_t> steps;

 private:
  SimClock& clock_;
  const int id_;
};

TEST(SimClockTest, ALeapLandsOnEachMomentSomethingIsDueAndNowhereElse) {
  SimClock clock;
  StepLog log(clock);
  SimTicker timer(clock);
  timer.setInterval(700);
  timer.setEnabled(true);
  int acted = 0;
  clock.at(450, [&] { ++acted; });
  clock.addDueSource([](int64_t now) -> std::optional<int64_t> {
    if (now < 120) return 120;
    return std::nullopt;
  });

  clock.leapUntil([] { return false; }, 2500);

  // The due source, the action, the ticks and the whole seconds (the time of day turns over).
  EXPECT_EQ(log.steps, (std::vector<int64_t>{120, 450, 700, 1000, 1400, 2000, 2100, 2500}));
  EXPECT_EQ(acted, 1);
  EXPECT_EQ(timer.ticks(), 3);
  EXPECT_EQ(clock.nowMs(), 2500);
}

TEST(SimClockTest, ALeapGoesNoFurtherThanItsLimitAndTakesAnOverdueMomentInTheNextMillisecond) {
  SimClock clock;
  StepLog log(clock);
  clock.leap(300);
  clock.advance(5);  // an action for a moment already past, scheduled inside a step
  clock.at(100, [] {});
  clock.leap(900);
  EXPECT_EQ(log.steps, (std::vector<int64_t>{300, 301, 302, 303, 304, 305, 306}));
  EXPECT_EQ(clock.nextDueMs(800), 800);
}

TEST(SimClockTest, LeapUntilStopsAtTheFirstStepAfterWhichItsConditionHolds) {
  SimClock clock;
  int ticks = 0;
  SimTicker timer(clock);
  timer.setInterval(250);
  timer.setEnabled(true);
  timer.setOnTick([&] { ++ticks; });
  EXPECT_TRUE(clock.leapUntil([&] { return ticks == 3; }, 5000));
  EXPECT_EQ(clock.nowMs(), 750);
  EXPECT_FALSE(clock.leapUntil([] { return false; }, 100));
  EXPECT_EQ(clock.nowMs(), 850);
}

TEST(SimPumpTest, ALeapingPumpTakesAPassForEachMomentThatMattersAMillisecondOneForEachMillisecond) {
  for (const SimPump::Pace pace : {SimPump::Pace::millisecond, SimPump::Pace::leaps}) {
    SimClock clock;
    SimPump pump(clock, pace);
    SimTicker timer(clock);
    timer.setInterval(500);
    timer.setEnabled(true);
    while (timer.ticks() < 4) pump.letEventsRun();
    EXPECT_EQ(clock.nowMs(), 2000);
    // Ticks at 500, 1000, 1500 and 2000, of which two are whole seconds as well.
    EXPECT_EQ(pump.passes(), pace == SimPump::Pace::leaps ? 4 : 2000);
  }
}

}  // namespace
}  // namespace korbix
