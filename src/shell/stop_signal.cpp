#include "shell/stop_signal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>

namespace korbix {

namespace {

void closeLater(QDialog* box) {
  // Queued: the box's own loop takes it, so that the code that opened the box goes on from its
  // exec() as after any answer.
  QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
}

}  // namespace

StopSignal::StopSignal(QObject* parent) : QObject(parent), bridge_([this] { request(); }) {}

void StopSignal::request() {
  if (requested_) return;
  requested_ = true;
  qApp->installEventFilter(this);
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<QDialog*>(widget);
    if (box != nullptr && box->isVisible()) closeLater(box);
  }
  if (window_ != nullptr) window_->close();
}

bool StopSignal::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show) {
    auto* box = qobject_cast<QDialog*>(watched);
    if (box != nullptr && box->isWindow()) closeLater(box);
  }
  return false;
}

}  // namespace korbix
