#include "shell/window_gone_watch.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QTimer>

namespace korbix {

WindowGoneWatch::WindowGoneWatch(QWidget& window) : window_(&window) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

WindowGoneWatch::~WindowGoneWatch() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowGoneWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (gone_ || window_ == nullptr || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit only says that the event was sent by another client.
  if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
  const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
  if (!window_->testAttribute(Qt::WA_WState_Created) || destroyed->window != window_->winId()) return false;
  gone_ = true;
  // Not from inside the platform's own event handling: the close runs as any other event does.
  QTimer::singleShot(0, window_.data(), [window = window_] {
    if (window != nullptr) window->close();
  });
  return false;
}

}  // namespace korbix
