// Start-up and shutdown: the order, the drives, and closing while a long loop runs.

#include <QCoreApplication>
#include <csignal>

#include "form_fixture.h"
#include "shell/signal_bridge.h"

namespace korbix::test {
namespace {

class LifecycleTest : public FormFixture {};

TEST_F(LifecycleTest, ClosingDuringALongLoopEndsTheLoopAndKeepsTheWindow) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  clock.after(50, [this] { form->close(); });
  int passes = 0;
  {
    LoopGuard loop(*form);
    while (!form->stopRequested && passes < 10000) {
      pump.letEventsRun();
      ++passes;
    }
  }
  EXPECT_TRUE(form->stopRequested);
  EXPECT_LT(passes, 100);
  // The window is still whole after its loop has unwound: its controls answer.
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Korbix"));
  EXPECT_EQ(form->loopDepth, 0);
}

TEST_F(LifecycleTest, TimerTicksOnceASecondFromTheStart) {
  addEmptyDrives();
  ASSERT_TRUE(startForm());
  EXPECT_TRUE(timer1.enabled());
  EXPECT_EQ(timer1.interval(), 1000);
  advance(3000);
  EXPECT_EQ(timer1.ticks(), 3);
}

TEST(SignalBridgeTest, TerminationSignalEndsTheOrderlyWay) {
  int calls = 0;
  SignalBridge bridge([&calls] { ++calls; });
  std::raise(SIGTERM);
  for (int i = 0; i < 100 && calls == 0; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace korbix::test
