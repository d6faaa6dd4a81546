// The ALSA sequencer and JACK through RtMidi.

#include <RtMidi.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "controller/inbound_queue.h"
#include "controller/jack_presence.h"
#include "controller/midi_backend.h"

namespace korbix {

namespace {

constexpr const char* kSequencerDevice = "/dev/snd/seq";
// The longest message a controller's control sends; longer ones (system exclusive) are ignored.
constexpr size_t kLongestMessage = 3;

/// RtMidi's errors and warnings, which it would otherwise print or throw, are said once on standard
/// error in the program's own words.
void reportError(RtMidiError::Type type, const std::string& text, void* /*unused*/) {
  if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) return;
  std::fprintf(stderr, "korbix: MIDI: %s\n", text.c_str());
}

/// What a port's messages are marked with on their way.
struct InputMark {
  InboundQueue* queue;
  uint32_t id;
};

/// On the backend's input thread (a JACK client's real-time thread): no lock, no allocation.
void onMessage(double /*deltaSeconds*/, std::vector<unsigned char>* bytes, void* user) {
  if (bytes == nullptr || bytes->empty() || bytes->size() > kLongestMessage) return;
  const auto* mark = static_cast<const InputMark*>(user);
  InboundMessage message;
  message.arrivedNs = InboundQueue::nowNs();
  message.port = mark->id;
  message.size = static_cast<uint8_t>(bytes->size());
  for (size_t i = 0; i < bytes->size(); ++i) message.bytes[i] = (*bytes)[i];
  mark->queue->push(message);
}

/// Our own port's name for the port it connects to: JACK refuses a ":" in it.
std::string localName(const char* direction, const std::string& port) {
  std::string name = std::string(direction) + ' ' + port.substr(0, 48);
  for (char& c : name)
    if (c == ':') c = '-';
  return name;
}

template <typename Port>
std::vector<std::string> portNames(Port& port) {
  std::vector<std::string> names;
  const unsigned count = port.getPortCount();
  for (unsigned i = 0; i < count; ++i) names.push_back(port.getPortName(i));
  return names;
}

template <typename Port>
std::optional<unsigned> indexOf(Port& port, const std::string& name) {
  const unsigned count = port.getPortCount();
  for (unsigned i = 0; i < count; ++i)
    if (port.getPortName(i) == name) return i;
  return std::nullopt;
}

class RtInputPort final : public MidiInputPort {
 public:
  RtInputPort(std::unique_ptr<InputMark> mark, std::unique_ptr<RtMidiIn> port)
      : mark_(std::move(mark)), port_(std::move(port)) {}

 private:
  // The port goes first: destroying it stops its input thread, which reads the mark.
  std::unique_ptr<InputMark> mark_;
  std::unique_ptr<RtMidiIn> port_;
};

class RtOutputPort final : public MidiOutputPort {
 public:
  explicit RtOutputPort(std::unique_ptr<RtMidiOut> port) : port_(std::move(port)) {}
  void send(const uint8_t* bytes, size_t size) override { port_->sendMessage(bytes, size); }

 private:
  std::unique_ptr<RtMidiOut> port_;
};

class RtMidiBackend final : public MidiBackend {
 public:
  RtMidiBackend(RtMidi::Api api, std::string ownClient) : api_(api), ownClient_(std::move(ownClient)) {
    if (api_ == RtMidi::UNIX_JACK) jack_ = std::make_unique<JackPresence>(ownClient_ + "-watch");
  }

  std::string name() const override { return api_ == RtMidi::UNIX_JACK ? "JACK" : "ALSA"; }

  bool available() override {
    if (jack_ && !jack_->present()) {
      // The server went away: what was made on it goes with it.
      scanIn_.reset();
      scanOut_.reset();
      return false;
    }
    if (api_ == RtMidi::LINUX_ALSA) {
      // Without the sequencer's device, ALSA would say so on standard error at every look.
      if (failed_ || access(kSequencerDevice, R_OK | W_OK) != 0) return false;
    }
    if (!scanIn_) {
      scanIn_ = make<RtMidiIn>();
      scanOut_ = make<RtMidiOut>();
      if (!scanIn_ || !scanOut_) {
        failed_ = api_ == RtMidi::LINUX_ALSA;  // a sequencer that failed once is not asked again
        scanIn_.reset();
        scanOut_.reset();
        return false;
      }
    }
    return true;
  }

  std::vector<std::string> inputs() override { return scanIn_ ? portNames(*scanIn_) : std::vector<std::string>{}; }
  std::vector<std::string> outputs() override {
    return scanOut_ ? portNames(*scanOut_) : std::vector<std::string>{};
  }

  std::unique_ptr<MidiInputPort> openInput(const std::string& port, InboundQueue& queue, uint32_t id) override {
    std::unique_ptr<RtMidiIn> in = make<RtMidiIn>();
    if (!in) return nullptr;
    const std::optional<unsigned> index = indexOf(*in, port);
    if (!index) return nullptr;
    auto mark = std::make_unique<InputMark>(InputMark{&queue, id});
    try {
      // Clock, active sensing and system exclusive messages are no control's.
      in->ignoreTypes(true, true, true);
      in->setCallback(onMessage, mark.get());
      in->openPort(*index, localName("from", port));
    } catch (const RtMidiError& error) {
      reportError(error.getType(), error.getMessage(), nullptr);
      return nullptr;
    }
    if (!in->isPortOpen()) return nullptr;
    return std::make_unique<RtInputPort>(std::move(mark), std::move(in));
  }

  std::unique_ptr<MidiOutputPort> openOutput(const std::string& port) override {
    std::unique_ptr<RtMidiOut> out = make<RtMidiOut>();
    if (!out) return nullptr;
    const std::optional<unsigned> index = indexOf(*out, port);
    if (!index) return nullptr;
    try {
      out->openPort(*index, localName("to", port));
    } catch (const RtMidiError& error) {
      reportError(error.getType(), error.getMessage(), nullptr);
      return nullptr;
    }
    if (!out->isPortOpen()) return nullptr;
    return std::make_unique<RtOutputPort>(std::move(out));
  }

 private:
  template <typename Port>
  std::unique_ptr<Port> make() {
    try {
      auto port = std::make_unique<Port>(api_, ownClient_);
      port->setErrorCallback(reportError, nullptr);
      return port;
    } catch (const RtMidiError& error) {
      reportError(error.getType(), error.getMessage(), nullptr);
      return nullptr;
    }
  }

  RtMidi::Api api_;
  std::string ownClient_;
  std::unique_ptr<JackPresence> jack_;
  std::unique_ptr<RtMidiIn> scanIn_;
  std::unique_ptr<RtMidiOut> scanOut_;
  bool failed_ = false;
};

/// The name before the first `separator` of `text`, from `from` on, without spaces at its ends.
std::string fieldBefore(const std::string& text, size_t from, const std::string& separator) {
  const size_t end = text.find(separator, from);
  std::string field = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
  const size_t first = field.find_first_not_of(' ');
  const size_t last = field.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : field.substr(first, last - first + 1);
}

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string controllerOfPort(const std::string& port, const std::string& ownClient) {
  // ALSA ends a port's name with its client's and port's numbers, which change at every plug-in.
  std::string name = port;
  const size_t space = name.rfind(' ');
  if (space != std::string::npos) {
    const std::string address = name.substr(space + 1);
    const size_t colon = address.find(':');
    if (colon != std::string::npos && allDigits(address.substr(0, colon)) && allDigits(address.substr(colon + 1)))
      name.resize(space);
  }
  std::string client = fieldBefore(name, 0, ":");
  const size_t afterClient = name.find(':') == std::string::npos ? name.size() : name.find(':') + 1;
  if (client == "a2j") {
    client = fieldBefore(name, afterClient, " [");  // "a2j:DDJ [20] (capture): DDJ MIDI 1"
  } else if (client == "Midi-Bridge") {
    client = fieldBefore(name, afterClient, ":");  // "Midi-Bridge:DDJ:(capture_0) DDJ MIDI 1"
  }
  // JACK gives a second client of the same name a number: "Korbix-01".
  const size_t dash = client.rfind('-');
  const bool numbered = dash != std::string::npos && allDigits(client.substr(dash + 1));
  const std::string unnumbered = numbered ? client.substr(0, dash) : client;
  if (client == ownClient || unnumbered == ownClient || client == "Midi Through") return {};
  return client;
}

std::vector<std::unique_ptr<MidiBackend>> machineBackends(const std::string& ownClient) {
  std::vector<std::unique_ptr<MidiBackend>> backends;
  backends.push_back(std::make_unique<RtMidiBackend>(RtMidi::LINUX_ALSA, ownClient));
  backends.push_back(std::make_unique<RtMidiBackend>(RtMidi::UNIX_JACK, ownClient));
  return backends;
}

}  // namespace korbix
