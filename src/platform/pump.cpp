#include "platform/pump.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

namespace korbix {

namespace {
// Short enough that the transition to the next entry starts within about a millisecond of the mix
// point, long enough that a polling loop costs a few per cent of one core.
constexpr int kHeartbeatMs = 1;
}  // namespace

RealPump::RealPump() = default;

RealPump::~RealPump() {
  if (heartbeatTimerId_ != 0) {
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->unregisterTimer(heartbeatTimerId_);
  }
}

void RealPump::letEventsRun() {
  auto* dispatcher = QAbstractEventDispatcher::instance();
  if (dispatcher == nullptr) return;
  if (heartbeatTimerId_ == 0) {
    // A precise timer on the application object: its events carry no handler, they only wake the
    // dispatcher so that processEvents(WaitForMoreEvents) returns after at most one heartbeat.
    heartbeatTimerId_ = dispatcher->registerTimer(kHeartbeatMs, Qt::PreciseTimer, QCoreApplication::instance());
  }
  QCoreApplication::sendPostedEvents();
  dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace korbix
