#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace korbix {

/// Turns SIGINT, SIGTERM and SIGHUP into a call on the user-interface thread, so that a terminal's
/// Ctrl+C, a kill, or the terminal or session that started the program going away ends the program
/// the orderly way (the library and the set are written), as closing the window does. The signal
/// handler only notes the signal and writes a byte to a pipe. A signal the program was started
/// with ignored (`nohup` ignores SIGHUP, a shell SIGINT for a job in the background) stays ignored.
class SignalBridge : public QObject {
  Q_OBJECT
 public:
  explicit SignalBridge(std::function<void()> onSignal, QObject* parent = nullptr);
  ~SignalBridge() override;

  /// Any thread, at any time: the signal that came last since the bridge was made, 0 before any. A loop that
  /// runs without Qt's events (a rendering on the simulated clock) looks here.
  static int received();

 private:
  std::function<void()> onSignal_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

/// The exit status of a program that a signal ended in order: 128 and the signal's number, as the
/// shells report a program the signal ended.
inline int exitStatusOfSignal(int signal) {
  return 128 + signal;
}

}  // namespace korbix
