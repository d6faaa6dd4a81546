/*
 * Keeps the state of each controller by name and routes its messages, either to its bindings or,
 * while learning, to the learner. An entry is made when first needed, with its mapping from the
 * store, and stays after the controller is unplugged. A change to the bindings goes into the
 * controls, then to the store, then out to the LEDs. What was last sent to each LED is remembered,
 * so that a refresh sends only differences.
 */
#include "controller/controllers.h"

#include <QCoreApplication>

#include "controller/binding_store.h"
#include "controller/binding_text.h"
#include "controller/command_sink.h"

namespace korbix {

// One controller as this run knows it. The lamps record what was sent, not what the device shows,
// so they are emptied whenever that record no longer holds.
struct Controllers::Controller {
  explicit Controller(CommandSink& sink) : controls(sink) {}
  BoundControls controls;
  /// What each LED was last sent: on or off.
  std::map<MidiControl, bool> lamps;
  // False at first, since an entry can also be made for a controller that is not plugged in, for
  // example by an import.
  bool connected = false;
};

Controllers::Controllers(CommandSink& sink, ControllerOutput& output, BindingStore& store)
    : sink_(sink), output_(output), store_(store) {}

Controllers::~Controllers() = default;

// The store is read only when the entry is made; after that the mapping in memory is the one that
// counts.
Controllers::Controller& Controllers::controllerNamed(const QString& name) {
  auto found = controllers_.find(name);
  if (found == controllers_.end()) {
    auto controller = std::make_unique<Controller>(sink_);
    controller->controls.setMapping(store_.load(name));
    found = controllers_.emplace(name, std::move(controller)).first;
  }
  return *found->second;
}

void Controllers::connected(const QString& name) {
  Controller& controller = controllerNamed(name);
  controller.connected = true;
  // A device that has just been plugged in may show anything, so the old record is dropped and
  // every lamp is sent, the dark ones too.
  controller.lamps.clear();
  sendLamps(name, controller, true);
  const auto count = controller.controls.mapping().bindings.size();
  say((count == 1
           ? QCoreApplication::translate("korbix::Controllers", "Controller \"%1\" plugged in: %2 binding")
           : QCoreApplication::translate("korbix::Controllers", "Controller \"%1\" plugged in: %2 bindings"))
          .arg(name)
          .arg(count));
  if (onPlugged_) onPlugged_(true);
}

void Controllers::disconnected(const QString& name) {
  const auto found = controllers_.find(name);
  // A controller that is unknown or already unplugged is passed over, so one pull-out is not
  // reported twice.
  if (found == controllers_.end() || !found->second->connected) return;
  found->second->connected = false;
  say(QCoreApplication::translate("korbix::Controllers", "Controller \"%1\" was unplugged").arg(name));
  // The flag is cleared above before this count, or the controller that is leaving would count as
  // still there.
  if (onPlugged_) onPlugged_(!connectedNames().isEmpty());
}

void Controllers::receive(const QString& name, const uint8_t* bytes, size_t size) {
  const std::optional<MidiEvent> event = parseMidi(bytes, size);
  if (!event) return;
  // While learning, a message runs no command: a fader moved to be learned does not move its old
  // target.
  if (learning_) {
    learnFrom(name, *event);
    return;
  }
  // The lamps of all controllers are refreshed, not just this one's, since a command given on one
  // can change what another shows.
  if (controllerNamed(name).controls.handle(*event)) refreshLamps();
}

void Controllers::learnFrom(const QString& name, const MidiEvent& event) {
  // Read before the offer, so that it names the controller of the control moved earlier and not
  // that of this message.
  const QString replacedOn = learner_.controller();
  const Learner::Outcome outcome = learner_.offer(name, event);
  if (!outcome.refusal.isEmpty()) say(outcome.refusal);
  if (!outcome.binding) return;
  if (outcome.replaced) {
    // The control moved before this one was the wrong one: it lets go of the command.
    Controller& earlier = controllerNamed(replacedOn);
    earlier.controls.unbind(outcome.replaced->control);
    // When both controls are on the same controller, the save further down stores the removal and
    // the new binding together; only a different controller needs a save of its own.
    if (replacedOn != name) keep(replacedOn, earlier.controls.mapping());
  }
  Controller& controller = controllerNamed(name);
  controller.controls.bind(*outcome.binding);
  keep(name, controller.controls.mapping());
  sendLamps(name, controller, false);
  say(QCoreApplication::translate("korbix::Controllers", "%1: %2 of \"%3\"")
          .arg(commandCaption(outcome.binding->target), describe(outcome.binding->control), name));
}

// Sends the LEDs of lamp commands, either all of them or just those whose state differs from the
// record. An LED with no record yet is sent in both cases. Nothing happens while the controller is
// unplugged; connecting it sends everything.
void Controllers::sendLamps(const QString& name, Controller& controller, bool all) {
  if (!controller.connected) return;
  for (const Binding& binding : controller.controls.mapping().bindings) {
    if (!commandInfo(binding.target.command).lamp) continue;
    const bool lit = sink_.lit(binding.target);
    const auto sent = controller.lamps.find(binding.control);
    if (!all && sent != controller.lamps.end() && sent->second == lit) continue;
    if (const std::optional<MidiBytes> message = ledMessage(binding.control, lit)) output_.send(name, *message);
    // Recorded even if the control has no LED message, so that the next refresh skips it until its
    // state changes.
    controller.lamps[binding.control] = lit;
  }
}

void Controllers::refreshLamps() {
  for (auto& [name, controller] : controllers_) sendLamps(name, *controller, false);
}

QStringList Controllers::connectedNames() const {
  QStringList names;
  for (const auto& [name, controller] : controllers_)
    if (controller->connected) names << name;
  return names;
}

// Does not make an entry or read the store: a controller not met in this run gives an empty
// mapping, and exportText then writes a file without bindings.
ControllerMapping Controllers::mapping(const QString& controller) const {
  const auto found = controllers_.find(controller);
  return found != controllers_.end() ? found->second->controls.mapping() : ControllerMapping{};
}

void Controllers::setLearning(bool on) {
  learning_ = on;
  // Forgotten when switching on as well as off, so a target clicked in an earlier session cannot
  // be bound by the first control moved in this one.
  learner_.forget();
  say(on ? QCoreApplication::translate(
               "korbix::Controllers",
               "Learn: click a control of the window, then move or press one on the controller")
         : QCoreApplication::translate("korbix::Controllers", "Learn mode off"));
}

void Controllers::touch(const CommandTarget& target) {
  if (!learning_) return;
  learner_.touch(target);
  say(QCoreApplication::translate("korbix::Controllers",
                                  "Learn %1: move or press its control on the controller")
          .arg(commandCaption(target)));
}

// Replaces the whole mapping, curve included. The order matters: lit LEDs are turned off while the
// record still lists them, then the record is emptied, and only then do the new bindings' lamps go
// out.
void Controllers::takeMapping(const QString& name, ControllerMapping mapping) {
  Controller& controller = controllerNamed(name);
  // The LEDs of bindings that go would otherwise stay as they were last sent.
  for (const auto& [control, lit] : controller.lamps) {
    if (!lit || !controller.connected) continue;
    if (const std::optional<MidiBytes> message = ledMessage(control, false)) output_.send(name, *message);
  }
  controller.lamps.clear();
  controller.controls.setMapping(std::move(mapping));
  keep(name, controller.controls.mapping());
  sendLamps(name, controller, true);
}

void Controllers::clear(const QString& name) {
  ControllerMapping none;
  // The curve is carried over, because takeMapping would otherwise reset it along with the
  // bindings.
  none.curve = controllerNamed(name).controls.mapping().curve;
  takeMapping(name, std::move(none));
  say(QCoreApplication::translate("korbix::Controllers", "Controller \"%1\": bindings cleared").arg(name));
}

// No LEDs are sent here, since the curve changes neither the bindings nor what they show.
void Controllers::setCurve(const QString& name, CrossfaderCurve curve) {
  Controller& controller = controllerNamed(name);
  controller.controls.setCurve(curve);
  keep(name, controller.controls.mapping());
}

QString Controllers::exportText(const QString& name) const {
  return mappingFileText(name, mapping(name));
}

// Returns the reason when the text cannot be read, leaving the present bindings alone, or an empty
// string when they were replaced. Text without a curve line brings the default curve, not the one
// in use.
QString Controllers::importText(const QString& name, const QString& text) {
  MappingFile file = parseMappingFile(text);
  if (!file.mapping) return file.error;
  takeMapping(name, std::move(*file.mapping));
  return {};
}

void Controllers::keep(const QString& name, const ControllerMapping& mapping) {
  // They still work for this run; the next one would not know them.
  const QString error = store_.save(name, mapping);
  if (!error.isEmpty())
    say(QCoreApplication::translate("korbix::Controllers", "The bindings of \"%1\" cannot be kept: %2")
            .arg(name, error));
}

void Controllers::say(const QString& text) {
  if (onStatus_) onStatus_(text);
}

}  // namespace korbix
