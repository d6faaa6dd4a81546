#include "runtime/pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace korbix {

namespace {
// What a loop that only shows things needs: the countdown to the mix point and the sliders the
// engine moves change 25 times a second, smooth to the eye, at a small share of one core.
constexpr int kHeartbeatMs = 40;
// Short enough that a loop polling a drive acts within about a millisecond of a position.
constexpr int kPromptHeartbeatMs = 1;
// A loop at rest waits for its events; this only keeps it from waiting for ever should none come.
constexpr int kRestHeartbeatMs = 250;
}  // namespace

RealPump::RealPump() = default;
RealPump::~RealPump() = default;

void RealPump::letEventsRun() {
  run(kHeartbeatMs);
}

void RealPump::letEventsRunPromptly() {
  run(kPromptHeartbeatMs);
}

void RealPump::letEventsRunAtRest() {
  run(kRestHeartbeatMs);
}

void RealPump::run(int heartbeatMs) {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  // A precise timer on the application object, for this pass only: its events carry no handler,
  // they only wake the dispatcher so that processEvents(WaitForMoreEvents) returns after at most one
  // heartbeat. Once the loop ends no heartbeat is left to wake an idle program. Each pass has its
  // own timer, so that a loop nested in a handler of another keeps both heartbeats right.
  const int heartbeat =
      dispatcher->registerTimer(heartbeatMs, Qt::PreciseTimer, QCoreApplication::instance());
  QCoreApplication::sendPostedEvents();
  dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  dispatcher->unregisterTimer(heartbeat);
}

}  // namespace korbix
