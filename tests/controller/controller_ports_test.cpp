// The controllers' ports: what a port's name says of its controller; controllers plugged in and
// pulled out as the backends list their ports; one backend per controller; a port that fails to
// open; LED messages to the controller's outputs; the messages of the inputs through the queue.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <QSignalSpy>
#include <thread>

#include "controller/controller_ports.h"
#include "controller/inbound_queue.h"

namespace korbix::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A ControllerPorts owns two fake backends and learns of changes by asking them for their port
// lists at each look(), so a test edits a list, looks, and reads the signals. Opening happens in
// the look that finds a port, but connected is told one look later, while disconnected comes in
// the look that finds the last port gone. Incoming messages take another road: an open input
// pushes them into the shared InboundQueue under the id it was opened with, and controllerOf turns
// that id back into a name. The queue is then tested alone, with several writers and when full.
TEST(ControllerOfPortTest, APortsNameGivesItsDevice) {
  const std::pair<const char*, const char*> cases[] = {
      {"DDJ-SB2:DDJ-SB2 MIDI 1 24:0", "DDJ-SB2"},              // ALSA, with the numbers that change
      {"DDJ-SB2:DDJ-SB2 MIDI 1 28:0", "DDJ-SB2"},              // the same, plugged in again
      {"virtual controller:out", "virtual controller"},         // JACK
      {"a2j:DDJ-SB2 [24] (capture): DDJ-SB2 MIDI 1", "DDJ-SB2"},  // the sequencer's device bridged into JACK
      {"Midi-Bridge:DDJ-SB2:(capture_0) DDJ-SB2 MIDI 1", "DDJ-SB2"},
      {"Midi Through:Midi Through Port-0 14:0", ""},  // sends back whatever it is sent
      {"a2j:Midi Through [14] (capture): Midi Through Port-0", ""},
      {"Korbix:from DDJ 128:0", ""},  // our own
      {"Korbix-01:to DDJ", ""},
      {"Korbixen:out", "Korbixen"},
  };
  // The second argument is the program's own client name. It also matches with a number appended,
  // as in Korbix-01, but not as the mere start of a longer name such as Korbixen. An empty result
  // marks a port that belongs to no controller.
  for (const auto& [port, controller] : cases) EXPECT_EQ(controllerOfPort(port, "Korbix"), controller) << port;
}

/// A backend whose ports the test lists; an input's messages are pushed by the test, as the
/// backend's thread would.
class FakeBackend final : public MidiBackend {
 public:
  // Enters itself in the backend's list when opened and leaves it when destroyed, so openInputs
  // shows which ports ControllerPorts still holds. It keeps references to backend and queue, which
  // must both outlive it.
  struct Input final : MidiInputPort {
    Input(FakeBackend& b, std::string n, InboundQueue& q, uint32_t m) : backend(b), name(std::move(n)), queue(q), mark(m) {
      backend.openInputs.push_back(this);
    }
    ~Input() override { std::erase(backend.openInputs, this); }
    // Stamps the message with the id from openInput, the one trace of its origin the reader gets.
    // The bytes must fit InboundMessage's array.
    void push(std::vector<uint8_t> bytes) {
      InboundMessage m;
      m.port = mark;
      m.size = static_cast<uint8_t>(bytes.size());
      std::copy(bytes.begin(), bytes.end(), m.bytes);
      queue.push(m);
    }
    FakeBackend& backend;
    std::string name;
    InboundQueue& queue;
    uint32_t mark;
  };
  // Logs the port, the size and the first byte in decimal, so a note on for the first channel,
  // 0x90, reads as 144.
  struct Output final : MidiOutputPort {
    Output(FakeBackend& b, std::string n) : backend(b), name(std::move(n)) {}
    void send(const uint8_t* bytes, size_t size) override {
      backend.sent.push_back(name + ": " + std::to_string(size) + " bytes from " + std::to_string(bytes[0]));
    }
    FakeBackend& backend;
    std::string name;
  };

  explicit FakeBackend(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }
  bool available() override { return up; }
  std::vector<std::string> inputs() override { return ins; }
  std::vector<std::string> outputs() override { return outs; }
  std::unique_ptr<MidiInputPort> openInput(const std::string& port, InboundQueue& queue, uint32_t id) override {
    // Counted before the refusal, so a failed attempt shows in the number as well.
    ++opens;
    // A null pointer is how a backend says that the port did not open.
    if (refused.contains(port)) return nullptr;
    return std::make_unique<Input>(*this, port, queue, id);
  }
  std::unique_ptr<MidiOutputPort> openOutput(const std::string& port) override {
    ++opens;
    if (refused.contains(port)) return nullptr;
    return std::make_unique<Output>(*this, port);
  }

  // Whether the backend answers at all; turning it off leaves the lists below as they are.
  bool up = true;
  // What the next look() will find; tests change these between looks.
  std::vector<std::string> ins, outs;
  // Whole port names, sequencer numbers included, that fail to open.
  std::set<std::string> refused;
  // Not owned: the ports belong to whoever called openInput and remove themselves here.
  std::vector<Input*> openInputs;
  std::vector<std::string> sent;
  // Attempts on inputs and outputs together since the start; closing a port does not lower it.
  int opens = 0;

 private:
  std::string name_;
};

class ControllerPortsTest : public ::testing::Test {
 protected:
  ControllerPortsTest() {
    auto a = std::make_unique<FakeBackend>("ALSA");
    auto j = std::make_unique<FakeBackend>("JACK");
    // The plain pointers are taken before the backends are moved away, since a moved unique_ptr is
    // empty; they stay valid as long as ports lives.
    alsa = a.get();
    jack = j.get();
    std::vector<std::unique_ptr<MidiBackend>> backends;
    // The order is the preference: a controller that both show is opened on ALSA, the first in the
    // list.
    backends.push_back(std::move(a));
    backends.push_back(std::move(j));
    ports = std::make_unique<ControllerPorts>(std::move(backends), queue, "Korbix");
    QObject::connect(ports.get(), &ControllerPorts::connected, [this](const QString& n) { events << "+" + n; });
    QObject::connect(ports.get(), &ControllerPorts::disconnected, [this](const QString& n) { events << "-" + n; });
  }

  // Declared before ports and so destroyed after it, because open inputs hold a reference to this
  // queue.
  InboundQueue queue;
  FakeBackend* alsa = nullptr;
  FakeBackend* jack = nullptr;
  std::unique_ptr<ControllerPorts> ports;
  QStringList events;
};

TEST_F(ControllerPortsTest, AControllerComesWithItsFirstPortAndGoesWithItsLast) {
  alsa->ins = {"DDJ:DDJ MIDI 1 24:0", "Midi Through:Midi Through Port-0 14:0", "Korbix:from x 128:0"};
  alsa->outs = {"DDJ:DDJ MIDI 1 24:0"};
  ports->look();
  // One input and one output of the DDJ; the loopback port and the program's own are left
  // unopened.
  EXPECT_EQ(alsa->opens, 2);
  EXPECT_TRUE(events.isEmpty()) << "told one look later, once its connections are live";
  ports->look();
  EXPECT_EQ(events, QStringList{"+DDJ"});
  ports->look();
  EXPECT_EQ(events, QStringList{"+DDJ"}) << "nothing new";
  // The controller has an input and an output, and losing one of them is not yet its end.
  alsa->outs.clear();
  ports->look();
  EXPECT_EQ(events, QStringList{"+DDJ"}) << "its input is still there";
  alsa->ins = {"Midi Through:Midi Through Port-0 14:0"};
  ports->look();
  EXPECT_EQ(events, (QStringList{"+DDJ", "-DDJ"}));
  EXPECT_THAT(alsa->openInputs, IsEmpty());
  // Plugged in again, on other sequencer numbers: the same controller.
  alsa->ins = {"DDJ:DDJ MIDI 1 28:0"};
  ports->look();
  // The second look is needed for the signal, as at the first arrival, although the controller was
  // known before.
  ports->look();
  EXPECT_EQ(events, (QStringList{"+DDJ", "-DDJ", "+DDJ"}));
}

TEST_F(ControllerPortsTest, ABackendThatGoesAwayTakesItsControllersWithIt) {
  jack->ins = {"deck:out"};
  ports->look();
  ports->look();
  // The port is still in the list, so it is the backend's absence alone that closes it.
  jack->up = false;
  ports->look();
  EXPECT_EQ(events, (QStringList{"+deck", "-deck"}));
  EXPECT_THAT(jack->openInputs, IsEmpty());
}

TEST_F(ControllerPortsTest, AControllerThatTwoBackendsShowIsOpenedOnTheFirstOnly) {
  alsa->ins = {"DDJ:DDJ MIDI 1 24:0"};
  jack->ins = {"a2j:DDJ [24] (capture): DDJ MIDI 1", "deck:out"};
  ports->look();
  EXPECT_EQ(alsa->openInputs.size(), 1u);
  ASSERT_EQ(jack->openInputs.size(), 1u);
  // The bridged port names the same DDJ that ALSA has already opened, so JACK is left with the
  // other controller.
  EXPECT_EQ(jack->openInputs[0]->name, "deck:out");
}

TEST_F(ControllerPortsTest, APortThatFailsIsTriedAgainOnlyOnceItHasGoneAndComeBack) {
  alsa->ins = {"DDJ:DDJ MIDI 1 24:0"};
  alsa->refused = {"DDJ:DDJ MIDI 1 24:0"};
  ports->look();
  ports->look();
  // The second look finds the refused port still listed and leaves it alone; otherwise each look
  // would try it again.
  EXPECT_EQ(alsa->opens, 1);
  EXPECT_TRUE(events.isEmpty());
  alsa->ins.clear();
  // This look has to see the port missing: that is what clears the remembered failure.
  ports->look();
  alsa->ins = {"DDJ:DDJ MIDI 1 24:0"};
  alsa->refused.clear();
  ports->look();
  ports->look();
  EXPECT_EQ(alsa->opens, 2);
  EXPECT_EQ(events, QStringList{"+DDJ"});
}

TEST_F(ControllerPortsTest, LedMessagesGoToEveryOutputOfTheirControllerAlone) {
  jack->outs = {"deck:in", "deck:lights", "other:in"};
  ports->look();
  const MidiBytes on{{0x90, 36, 127}, 3};
  // One look is enough for sending, since the outputs are open before the controller is announced.
  ports->send(QStringLiteral("deck"), on);
  EXPECT_THAT(jack->sent, ElementsAre("deck:in: 3 bytes from 144", "deck:lights: 3 bytes from 144"));
}

TEST_F(ControllerPortsTest, AnInputsMessagesComeMarkedWithTheirController) {
  jack->ins = {"deck:out", "pads:out"};
  ports->look();
  ASSERT_EQ(jack->openInputs.size(), 2u);
  // Pushed to the second port first, so the order read back must come from the queue and not from
  // the ports.
  jack->openInputs[1]->push({0x90, 1, 127});
  jack->openInputs[0]->push({0xB0, 7, 64});
  std::vector<std::pair<QString, int>> got;
  InboundMessage m;
  while (queue.pop(m)) got.emplace_back(ports->controllerOf(m.port), m.bytes[0]);
  EXPECT_THAT(got, ElementsAre(std::pair{QStringLiteral("pads"), 0x90}, std::pair{QStringLiteral("deck"), 0xB0}));
  // An id that was not given to a port yields an empty name instead of some controller.
  EXPECT_EQ(ports->controllerOf(12345), QString());
}

bool wakes(const InboundQueue& queue) {
  pollfd p{queue.wakeDescriptor(), POLLIN, 0};
  // A timeout of 0 asks without waiting; 1 means that the descriptor is readable.
  return poll(&p, 1, 0) == 1;
}

TEST(InboundQueueTest, EveryWritersMessagesArriveInTheirOrder) {
  InboundQueue queue;
  constexpr int kWriters = 4;
  constexpr int kEach = 1000;  // all of them fit: the reader starts after the writers end
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&queue, w] {
      for (int i = 0; i < kEach; ++i) {
        InboundMessage m;
        m.port = static_cast<uint32_t>(w);
        m.size = 3;
        // The running number is split into two 7-bit data bytes: 999 becomes 7 and 103, and 7 *
        // 128 + 103 is 999 again.
        m.bytes[1] = static_cast<uint8_t>(i >> 7);
        m.bytes[2] = static_cast<uint8_t>(i & 0x7F);
        ASSERT_TRUE(queue.push(m));
      }
    });
  }
  // All writers have ended before the first pop, so this covers writers competing with each other,
  // not with the reader.
  for (std::thread& t : writers) t.join();
  EXPECT_TRUE(wakes(queue));
  queue.clearWake();
  // The wake is quiet although all the messages still wait, so it does not tell whether the queue
  // is empty. A reader that clears it must go on popping until pop fails.
  EXPECT_FALSE(wakes(queue));
  std::array<int, kWriters> next{};
  InboundMessage m;
  int count = 0;
  while (queue.pop(m)) {
    // Order is promised within one writer only, so each has its own counter; messages of different
    // writers may interleave freely.
    EXPECT_EQ((m.bytes[1] << 7) | m.bytes[2], next[m.port]) << "writer " << m.port;
    ++next[m.port];
    ++count;
  }
  // The check in the loop would miss messages lost from a writer's end; the total does not.
  EXPECT_EQ(count, kWriters * kEach);
}

TEST(InboundQueueTest, AFullQueueDropsWhatComesAndTakesMoreOnceRead) {
  InboundQueue queue;
  InboundMessage m;
  // The queue holds exactly kCapacity messages, and the last of them must still fit.
  for (size_t i = 0; i < InboundQueue::kCapacity; ++i) ASSERT_TRUE(queue.push(m));
  // A full queue answers false at once instead of waiting or overwriting an older message.
  EXPECT_FALSE(queue.push(m));
  ASSERT_TRUE(queue.pop(m));
  EXPECT_TRUE(queue.push(m));
}

}  // namespace
}  // namespace korbix::test
