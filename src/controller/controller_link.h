#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <memory>
#include <string>
#include <vector>

#include "controller/controllers.h"
#include "controller/inbound_queue.h"
#include "controller/midi_backend.h"

namespace korbix {

class ControllerPorts;

/// The controllers' ports on a thread of their own, and the way between them and the user-interface
/// thread: a message goes from its port's thread through the inbound queue, whose wake-up the
/// user-interface thread's event loop watches, straight to `Controllers` (no timer, no polling: it is
/// handled as soon as the event loop runs, in a long loop's pass too); plug-ins and pull-outs come as
/// queued signals; LED messages go to the controller thread as queued calls.
class ControllerLink : public QObject, public ControllerOutput {
  Q_OBJECT
 public:
  /// User-interface thread. Our ports' client is `ownClient`.
  explicit ControllerLink(std::vector<std::unique_ptr<MidiBackend>> backends, std::string ownClient = "Korbix");
  ~ControllerLink() override;

  /// Starts the controller thread; from now on `controllers` hears of ports and messages. Called once.
  void start(Controllers& controllers);

  /// Any thread, returns at once.
  void send(const QString& controller, const MidiBytes& message) override;

  /// While a message is handled: when it arrived at its port, in nanoseconds of the steady clock
  /// (InboundQueue::nowNs), for measuring how long it took to act on it. 0 between messages.
  int64_t arrivalInHand() const { return arrivalInHand_; }

 private:
  void drain();

  InboundQueue queue_;
  QThread thread_;
  ControllerPorts* ports_ = nullptr;  // lives on thread_, deleted as it finishes
  std::unique_ptr<QSocketNotifier> wake_;
  Controllers* controllers_ = nullptr;
  int64_t arrivalInHand_ = 0;
};

}  // namespace korbix
