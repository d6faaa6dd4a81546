#pragma once

#include <QTimer>

#include "runtime/ticker.h"

namespace korbix {

/// `Ticker` on a QTimer of the user-interface thread.
class QtTicker final : public Ticker {
 public:
  QtTicker();
  int interval() const override { return timer_.interval(); }
  void setInterval(int ms) override { timer_.setInterval(ms); }
  bool enabled() const override { return timer_.isActive(); }
  void setEnabled(bool on) override;

 private:
  QTimer timer_;
};

}  // namespace korbix
