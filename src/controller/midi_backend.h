#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace korbix {

class InboundQueue;

/// An open output port; closed when destroyed.
class MidiOutputPort {
 public:
  virtual ~MidiOutputPort() = default;
  /// Sends one message; returns at once.
  virtual void send(const uint8_t* bytes, size_t size) = 0;
};

/// An open input port, whose messages go into the queue it was opened with; closed when destroyed.
class MidiInputPort {
 public:
  virtual ~MidiInputPort() = default;
};

/// One way to MIDI ports on this machine: the ALSA sequencer, a JACK server. All of it is called on
/// the controller thread only; an input's messages arrive on a thread of the backend's.
class MidiBackend {
 public:
  virtual ~MidiBackend() = default;

  /// "ALSA", "JACK".
  virtual std::string name() const = 0;
  /// Whether the backend can be used now: the sequencer opens, the JACK server runs. Asked before
  /// every look at the ports; a backend that went away (the server stopped) closes nothing itself,
  /// its ports are dropped.
  virtual bool available() = 0;
  /// The full names of the ports that send to us, and of those we can send to, as the backend lists
  /// them (ALSA: "Client:Port 20:0", JACK: "client:port").
  virtual std::vector<std::string> inputs() = 0;
  virtual std::vector<std::string> outputs() = 0;
  /// Opens the input `port`; its messages go into `queue` marked with `id`. Null when it cannot.
  virtual std::unique_ptr<MidiInputPort> openInput(const std::string& port, InboundQueue& queue, uint32_t id) = 0;
  virtual std::unique_ptr<MidiOutputPort> openOutput(const std::string& port) = 0;
};

/// The name of the controller a port belongs to: the device, as the backend names its client, so that
/// a controller's input and output ports, and its several ports, are one controller. Bridges that
/// show the sequencer's devices in JACK give the device's own name ("a2j:DDJ [20] (capture): DDJ
/// MIDI 1" is "DDJ"). Empty for ports that are no controller's: our own, and the sequencer's
/// through port, which sends back whatever it is sent.
std::string controllerOfPort(const std::string& port, const std::string& ownClient);

/// The real backends: the ALSA sequencer and JACK, both through RtMidi, the ports made by a client
/// named `ownClient`.
std::vector<std::unique_ptr<MidiBackend>> machineBackends(const std::string& ownClient);

}  // namespace korbix
