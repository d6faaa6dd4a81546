// The real pump of the program's long loops, on the real event loop.

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include "runtime/pump.h"

namespace korbix::test {
namespace {

int heartbeatsRegistered() {
  int count = 0;
  const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(QCoreApplication::instance());
  for (const auto& timer : timers) {
    if (timer.interval == 1) ++count;
  }
  return count;
}

TEST(RealPumpTest, WithNothingPendingEachPassReturnsAndLeavesNoTimerBehind) {
  RealPump pump;
  // Nothing is pending: each pass waits for the heartbeat only, then returns.
  for (int pass = 0; pass < 3; ++pass) pump.letEventsRun();
  for (int pass = 0; pass < 3; ++pass) pump.letEventsRunPromptly();
  // At rest a pass comes back with the first event, long before its heartbeat.
  bool ticked = false;
  QTimer::singleShot(5, [&ticked] { ticked = true; });
  pump.letEventsRunAtRest();
  EXPECT_TRUE(ticked);
  // Once the loop is over the program sleeps until its next event, instead of waking a thousand
  // times a second for the rest of the run.
  EXPECT_EQ(heartbeatsRegistered(), 0);
}

}  // namespace
}  // namespace korbix::test
