#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

#include "controller/bound_controls.h"
#include "controller/learner.h"
#include "controller/midi_message.h"

namespace korbix {

class BindingStore;
class CommandSink;

/// Where the messages for a controller's LEDs go: its output ports.
class ControllerOutput {
 public:
  virtual ~ControllerOutput() = default;
  /// Sends `message` to every output of `controller`. Returns at once.
  virtual void send(const QString& controller, const MidiBytes& message) = 0;
};

/// The controllers plugged in, on the user-interface thread: each one's bindings, from the settings
/// when it is plugged in and back into them whenever they change; learn mode; and the LEDs, which
/// show what their bound commands show (a deck plays, is paused, is cued; the set plays; REC
/// records) in full when a controller is plugged in and then on every change.
class Controllers {
 public:
  Controllers(CommandSink& sink, ControllerOutput& output, BindingStore& store);
  ~Controllers();

  /// Tells what the status bar should say: a controller plugged in or pulled out, learn mode's steps.
  void setOnStatus(std::function<void(const QString&)> onStatus) { onStatus_ = std::move(onStatus); }
  /// Tells, whenever a controller is plugged in or pulled out, whether any is plugged in now.
  void setOnPlugged(std::function<void(bool anyPlugged)> onPlugged) { onPlugged_ = std::move(onPlugged); }

  /// A controller's first port opened: its bindings apply and its LEDs show the state in full.
  void connected(const QString& controller);
  /// Its last port went away: said once; its bindings stay for when it comes back.
  void disconnected(const QString& controller);
  /// One message of `controller`: its bound command, or in learn mode a binding.
  void receive(const QString& controller, const uint8_t* bytes, size_t size);
  /// Sends the LEDs whose state changed since they were last sent.
  void refreshLamps();

  /// The controllers plugged in now, in name order.
  QStringList connectedNames() const;
  /// A controller's bindings (empty for one never plugged in this run).
  ControllerMapping mapping(const QString& controller) const;

  bool learning() const { return learning_; }
  void setLearning(bool on);
  /// In learn mode, the user touched the control of the window that gives `target`.
  void touch(const CommandTarget& target);

  /// Forgets every binding of `controller`.
  void clear(const QString& controller);
  void setCurve(const QString& controller, CrossfaderCurve curve);
  /// The bindings file of `controller`.
  QString exportText(const QString& controller) const;
  /// Takes the bindings of a bindings file for `controller`, in place of its own; the reason when
  /// the file cannot be read, and then nothing changes.
  QString importText(const QString& controller, const QString& text);

 private:
  struct Controller;

  Controller& controllerNamed(const QString& name);
  void takeMapping(const QString& name, ControllerMapping mapping);
  void learnFrom(const QString& name, const MidiEvent& event);
  void sendLamps(const QString& name, Controller& controller, bool all);
  /// Writes the bindings of `name` to the settings, and says so when they cannot be kept.
  void keep(const QString& name, const ControllerMapping& mapping);
  void say(const QString& text);

  CommandSink& sink_;
  ControllerOutput& output_;
  BindingStore& store_;
  std::map<QString, std::unique_ptr<Controller>> controllers_;
  Learner learner_;
  bool learning_ = false;
  std::function<void(const QString&)> onStatus_;
  std::function<void(bool)> onPlugged_;
};

}  // namespace korbix
