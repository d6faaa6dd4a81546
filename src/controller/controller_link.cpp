/*
 * Joins the ports on the controller thread to Controllers on the thread that owns the link.
 * Starting it connects the ports' signals and the queue's wake-up first and runs the thread last.
 * From then on each wake-up empties the queue into Controllers, while LED messages cross the other
 * way as queued calls.
 */
#include "controller/controller_link.h"

#include "controller/controller_ports.h"

namespace korbix {

ControllerLink::ControllerLink(std::vector<std::unique_ptr<MidiBackend>> backends, std::string ownClient)
    : ports_(new ControllerPorts(std::move(backends), queue_, std::move(ownClient))) {
  thread_.setObjectName(QStringLiteral("controllers"));
  // The ports have no parent, since Qt does not move an object that has one; the connection below
  // sees to their deletion instead.
  ports_->moveToThread(&thread_);
  // The ports close on their own thread, as its event loop ends.
  connect(&thread_, &QThread::finished, ports_, &QObject::deleteLater);
}

ControllerLink::~ControllerLink() {
  wake_.reset();
  thread_.quit();
  thread_.wait();
  if (!thread_.isFinished()) delete ports_;  // never started
}

void ControllerLink::start(Controllers& controllers) {
  controllers_ = &controllers;
  connect(ports_, &ControllerPorts::connected, this, [this](const QString& name) { controllers_->connected(name); });
  connect(ports_, &ControllerPorts::disconnected, this,
          [this](const QString& name) { controllers_->disconnected(name); });
  wake_ = std::make_unique<QSocketNotifier>(queue_.wakeDescriptor(), QSocketNotifier::Read);
  connect(wake_.get(), &QSocketNotifier::activated, this, [this] { drain(); });
  thread_.start();
  // Queued, so that the first look and its timer run on the controller thread once its event loop
  // is up.
  QMetaObject::invokeMethod(ports_, &ControllerPorts::start, Qt::QueuedConnection);
}

void ControllerLink::send(const QString& controller, const MidiBytes& message) {
  // The controller and message are captured by value, because the call runs after send has
  // returned.
  QMetaObject::invokeMethod(
      ports_, [ports = ports_, controller, message] { ports->send(controller, message); }, Qt::QueuedConnection);
}

void ControllerLink::drain() {
  // Cleared first: a message pushed while these are handled wakes the loop again.
  queue_.clearWake();
  InboundMessage message;
  while (queue_.pop(message)) {
    const QString controller = ports_->controllerOf(message.port);
    if (controller.isEmpty()) continue;
    arrivalInHand_ = message.arrivedNs;
    controllers_->receive(controller, message.bytes, message.size);
    arrivalInHand_ = 0;
  }
}

}  // namespace korbix
