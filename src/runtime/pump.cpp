#include "runtime/pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

namespace korbix {

namespace {
// Short enough that the transition to the next entry starts within about a millisecond of the mix
// point, long enough that a polling loop costs a few per cent of one core.
constexpr int kHeartbeatMs = 1;
}  // namespace

RealPump::RealPump() = default;
RealPump::~RealPump() = default;

void RealPump::letEventsRun() {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  // A precise timer on the application object, for this pass only: its events carry no handler,
  // they only wake the dispatcher so that processEvents(WaitForMoreEvents) returns after at most one
  // heartbeat. Once the loop ends no heartbeat is left to wake an idle program. Each pass has its
  // own timer, so that a loop nested in a handler of another keeps both heartbeats right.
  const int heartbeat =
      dispatcher->registerTimer(kHeartbeatMs, Qt::PreciseTimer, QCoreApplication::instance());
  QCoreApplication::sendPostedEvents();
  dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  dispatcher->unregisterTimer(heartbeat);
}

}  // namespace korbix
