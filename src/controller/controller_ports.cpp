/*
 * Keeps the open ports in step with what the backends list. Each look settles the ports opened
 * earlier, then for every backend drops what has gone and opens what has come, and at the end
 * signals how the settled controllers differ from those already told of. An input's messages carry
 * a mark through the queue, which controllerOf turns back into a name. The marks are the state
 * shared with other threads, under a lock; the port lists have none and belong to the controller
 * thread.
 */
#include "controller/controller_ports.h"

#include <algorithm>
#include <cstdio>

namespace korbix {

namespace {

bool listed(const std::vector<std::string>& ports, const std::string& name) {
  return std::find(ports.begin(), ports.end(), name) != ports.end();
}

/// A port's key among those that failed: an input and an output may share a name.
std::string failedKey(bool input, const std::string& name) {
  return (input ? "in " : "out ") + name;
}

}  // namespace

ControllerPorts::ControllerPorts(std::vector<std::unique_ptr<MidiBackend>> backends, InboundQueue& queue,
                                 std::string ownClient)
    : backends_(std::move(backends)), queue_(queue), ownClient_(std::move(ownClient)) {
  // A child, so that it moves to the controller thread with its parent.
  timer_.setParent(this);
  timer_.setInterval(kLookIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &ControllerPorts::look);
}

ControllerPorts::~ControllerPorts() = default;

void ControllerPorts::start() {
  look();
  timer_.start();
}

void ControllerPorts::look() {
  // Done before anything is opened, so a port opened in this look stays unsettled until the next
  // one, about 250 ms later.
  for (OpenPort& port : open_) port.settled = true;
  for (size_t backend = 0; backend < backends_.size(); ++backend) lookAt(backend);
  tellChanges();
}

void ControllerPorts::lookAt(size_t backend) {
  MidiBackend& b = *backends_[backend];
  const bool available = b.available();
  // A backend that is not available counts as listing nothing: its ports are dropped and its
  // failures forgotten.
  const Listed inputs = available ? b.inputs() : Listed{};
  const Listed outputs = available ? b.outputs() : Listed{};
  // Dropping comes first, so a controller that this backend has lost is free for a later backend
  // within the same look.
  dropGone(backend, inputs, outputs, available);
  openNew(backend, inputs, true);
  openNew(backend, outputs, false);
}

void ControllerPorts::dropGone(size_t backend, const Listed& inputs, const Listed& outputs, bool available) {
  // Erasing an entry destroys the port objects it owns.
  std::erase_if(open_, [&](const OpenPort& port) {
    if (port.backend != backend) return false;
    return !available || !listed(port.input ? inputs : outputs, port.name);
  });
  std::erase_if(failed_, [&](const std::pair<size_t, std::string>& f) {
    if (f.first != backend) return false;
    const bool input = f.second.starts_with("in ");
    // Undoes failedKey: "in " is three characters and "out " four, so "out Pad" gives "Pad".
    const std::string name = f.second.substr(input ? 3 : 4);
    return !listed(input ? inputs : outputs, name);
  });
}

void ControllerPorts::openNew(size_t backend, const Listed& ports, bool inputs) {
  MidiBackend& b = *backends_[backend];
  for (const std::string& name : ports) {
    const QString controller = QString::fromStdString(controllerOfPort(name, ownClient_));
    if (controller.isEmpty() || failed_.contains({backend, failedKey(inputs, name)})) continue;
    // The direction is compared too, since an input and an output of one device may share a name.
    const bool isOpen = std::any_of(open_.begin(), open_.end(), [&](const OpenPort& p) {
      return p.backend == backend && p.name == name && (p.input != nullptr) == inputs;
    });
    if (isOpen) continue;
    const std::optional<size_t> owner = backendOf(controller);
    if (owner && *owner != backend) continue;
    OpenPort port{backend, name, controller, nullptr, nullptr};
    if (inputs) {
      uint32_t mark = 0;
      {
        // Known before the port opens: its first message may come at once.
        const std::lock_guard lock(marksLock_);
        // Marks are not taken back when a port goes, so a message still in the queue then finds
        // its controller.
        mark = nextMark_++;
        marks_[mark] = controller;
      }
      port.input = b.openInput(name, queue_, mark);
    } else {
      port.output = b.openOutput(name);
    }
    if (!port.input && !port.output) {
      std::fprintf(stderr, "korbix: cannot open the MIDI port %s (%s)\n", name.c_str(), b.name().c_str());
      // Remembering the failure also keeps the line above from being printed again at every look.
      failed_.insert({backend, failedKey(inputs, name)});
      continue;
    }
    open_.push_back(std::move(port));
  }
}

// The first match is enough, because openNew keeps all of a controller's ports on one backend.
std::optional<size_t> ControllerPorts::backendOf(const QString& controller) const {
  for (const OpenPort& port : open_)
    if (port.controller == controller) return port.backend;
  return std::nullopt;
}

// One settled port is enough for a controller to count. If it changes from one backend to another
// within a look, its new ports are not settled yet: it is reported as gone now and as connected at
// the next look, which gets its LEDs sent again.
void ControllerPorts::tellChanges() {
  std::set<QString> now;
  for (const OpenPort& port : open_)
    if (port.settled) now.insert(port.controller);
  for (const QString& gone : told_)
    if (!now.contains(gone)) emit disconnected(gone);
  for (const QString& come : now)
    if (!told_.contains(come)) emit connected(come);
  told_ = std::move(now);
}

void ControllerPorts::send(const QString& controller, const MidiBytes& message) {
  for (OpenPort& port : open_)
    if (port.output && port.controller == controller) port.output->send(message.bytes, message.size);
}

// The name is returned as a copy made under the lock, so the caller holds nothing that the
// controller thread may change.
QString ControllerPorts::controllerOf(uint32_t port) const {
  const std::lock_guard lock(marksLock_);
  const auto found = marks_.find(port);
  return found != marks_.end() ? found->second : QString();
}

}  // namespace korbix
