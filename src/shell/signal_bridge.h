#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace korbix {

/// Turns SIGINT and SIGTERM into a call on the user-interface thread, so that a terminal's Ctrl+C
/// or a logout ends the program the orderly way (the library and the set are written), as closing
/// the window does. The signal handler only writes a byte to a pipe.
class SignalBridge : public QObject {
  Q_OBJECT
 public:
  explicit SignalBridge(std::function<void()> onSignal, QObject* parent = nullptr);
  ~SignalBridge() override;

 private:
  std::function<void()> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace korbix
