#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>

namespace korbix {

/// Closes the main window the orderly way when its window on the X display is destroyed from
/// outside (xdotool windowclose, a window manager's destroy): without this the program would go on
/// without a window, never to save. Closing then ends the loops and the shutdown writes the files,
/// as a click on the window's close button does. Does nothing on other platforms.
class WindowGoneWatch final : public QAbstractNativeEventFilter {
 public:
  /// Watches `window` from now until this object is gone.
  explicit WindowGoneWatch(QWidget& window);
  ~WindowGoneWatch() override;
  WindowGoneWatch(const WindowGoneWatch&) = delete;
  WindowGoneWatch& operator=(const WindowGoneWatch&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  /// True once the window was destroyed from outside.
  bool gone() const { return gone_; }

 private:
  QPointer<QWidget> window_;
  bool gone_ = false;
};

}  // namespace korbix
