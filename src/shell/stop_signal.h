#pragma once

#include <QObject>

#include "shell/signal_bridge.h"

class QWidget;

namespace korbix {

/// What SIGTERM, SIGINT and SIGHUP do at every moment of a run, from the first thing that can wait (a box,
/// the search for the drives, an image being opened) to the end.
///
/// Before the window runs, the start-up is given up: the box on screen closes, every later box
/// closes as soon as it shows, and the program ends without the shutdown writes. Nothing has been
/// changed by the user yet, so the files stay exactly as they were read (a library or set read only
/// in part is never written back shorter). Once the window runs, the boxes close the same way and
/// the window closes as the user closes it: the library and the set are written, and what the
/// shutdown has to say goes to standard error (StopAwareDialogs), so that it waits for no click.
class StopSignal : public QObject {
  Q_OBJECT
 public:
  /// Needs the application object; installs the signal handlers at once.
  explicit StopSignal(QObject* parent = nullptr);

  /// A signal has come.
  bool requested() const { return requested_; }

  /// The running window, closed when a signal comes; nullptr before it runs and after it is gone.
  void setWindow(QWidget* window) { window_ = window; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void request();

  bool requested_ = false;
  QWidget* window_ = nullptr;
  SignalBridge bridge_;
};

}  // namespace korbix
