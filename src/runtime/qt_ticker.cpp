/*
 * Passes each timeout of a precise QTimer to fire().
 */
#include "runtime/qt_ticker.h"

namespace korbix {

QtTicker::QtTicker() {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
}

void QtTicker::setEnabled(bool on) {
  // start() on a running timer would begin its interval anew.
  if (on && !timer_.isActive()) timer_.start();
  if (!on) timer_.stop();
}

}  // namespace korbix
