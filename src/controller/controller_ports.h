#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "controller/midi_backend.h"
#include "controller/midi_message.h"

namespace korbix {

class InboundQueue;

/// The machine's controllers' ports, on the controller thread: it looks at the backends' ports four
/// times a second, opens every port of a controller that comes (its inputs into the queue, its
/// outputs for its LEDs) and drops the ports that go. A controller's ports all come from one
/// backend, the first that has it, so that a device the ALSA sequencer and a JACK bridge both show
/// is not heard twice. A port that fails to open is not tried again until it has gone and come back.
/// A controller is told of one look after its ports opened: JACK makes a connection live some cycles
/// after it is asked for, and the LEDs sent at once would be lost.
class ControllerPorts : public QObject {
  Q_OBJECT
 public:
  /// A controller plugged in is found within two of these.
  static constexpr int kLookIntervalMs = 250;

  ControllerPorts(std::vector<std::unique_ptr<MidiBackend>> backends, InboundQueue& queue, std::string ownClient);
  ~ControllerPorts() override;

  /// Controller thread: looks now, and then every kLookIntervalMs.
  void start();
  /// Controller thread: looks at the ports once.
  void look();
  /// Controller thread: sends `message` to every output of `controller`.
  void send(const QString& controller, const MidiBytes& message);

  /// Any thread, non-blocking but for a short lock: the controller whose input has the mark `port`;
  /// empty for none.
  QString controllerOf(uint32_t port) const;

 signals:
  /// A controller's first port opened, or its last one went away (from the controller thread).
  void connected(const QString& controller);
  void disconnected(const QString& controller);

 private:
  struct OpenPort {
    size_t backend = 0;
    std::string name;
    QString controller;
    std::unique_ptr<MidiInputPort> input;
    std::unique_ptr<MidiOutputPort> output;
    /// Open since the look before this one.
    bool settled = false;
  };
  using Listed = std::vector<std::string>;

  void lookAt(size_t backend);
  void dropGone(size_t backend, const Listed& inputs, const Listed& outputs, bool available);
  void openNew(size_t backend, const Listed& ports, bool inputs);
  /// The backend that has the controller's open ports, if any.
  std::optional<size_t> backendOf(const QString& controller) const;
  void tellChanges();

  std::vector<std::unique_ptr<MidiBackend>> backends_;
  InboundQueue& queue_;
  std::string ownClient_;
  std::vector<OpenPort> open_;
  /// Backend and port name of the ports that failed to open while they are listed.
  std::set<std::pair<size_t, std::string>> failed_;
  std::set<QString> told_;
  QTimer timer_;

  mutable std::mutex marksLock_;
  std::map<uint32_t, QString> marks_;
  uint32_t nextMark_ = 1;
};

}  // namespace korbix
