// The controllers through real ports, threads and all: a controller plugged in while the program
// runs is found and shows its LEDs, its messages give their commands, the LEDs follow, and its
// pull-out is said. Through a JACK server of the test's own (jackd on the dummy driver) with a JACK
// client as the controller, and through the ALSA sequencer where the machine has one.

#include <RtMidi.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <mutex>

#include "controller/binding_store.h"
#include "controller/controller_link.h"
#include "controller/controllers.h"
#include "fake_window.h"
#include "jack_midi_rig.h"

namespace korbix::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

const QString kName = QStringLiteral("virtual controller");

bool has(const std::vector<std::vector<uint8_t>>& got, const std::vector<uint8_t>& message) {
  return std::find(got.begin(), got.end(), message) != got.end();
}

/// A controller of the sequencer's: RtMidi's virtual ports under the client name of the controller.
class AlsaMidiClient {
 public:
  AlsaMidiClient() : out_(RtMidi::LINUX_ALSA, kName.toStdString()), in_(RtMidi::LINUX_ALSA, kName.toStdString()) {
    out_.openVirtualPort("out");
    in_.setCallback(
        [](double, std::vector<unsigned char>* bytes, void* self) {
          auto* client = static_cast<AlsaMidiClient*>(self);
          const std::lock_guard lock(client->lock_);
          client->got_.emplace_back(bytes->begin(), bytes->end());
        },
        this);
    in_.openVirtualPort("in");
  }
  void send(const std::vector<uint8_t>& bytes) { out_.sendMessage(bytes.data(), bytes.size()); }
  std::vector<std::vector<uint8_t>> received() {
    const std::lock_guard lock(lock_);
    return got_;
  }
  void close() {
    out_.closePort();
    in_.closePort();
  }

 private:
  RtMidiOut out_;
  RtMidiIn in_;
  std::mutex lock_;
  std::vector<std::vector<uint8_t>> got_;
};

/// The program's side: the window as the commands see it, the settings with the controller's
/// bindings, and the controllers with their ports on the machine's backends.
class RealPortsTest : public ::testing::Test {
 protected:
  void startProgram() {
    store.save(kName, *parseMappingFile("note 1 36 button play cd1\ncc 1 7 absolute volume cd1\n").mapping);
    window.lamps[{WindowCommand::Play, 0}] = true;
    controllers.setOnStatus([this](const QString& text) { said.push_back(text); });
    link.start(controllers);
  }

  template <typename Client>
  void playThrough(Client& deck) {
    ASSERT_TRUE(waitUntil([&] { return controllers.connectedNames().contains(kName); }))
        << "the controller plugged in is found";
    ASSERT_TRUE(waitUntil([&] { return has(deck.received(), {0x90, 36, 127}); })) << "its LED shows CD1 plays";
    deck.send({0x90, 36, 127});
    deck.send({0xB0, 7, 0});
    deck.send({0xB0, 7, 64});
    ASSERT_TRUE(waitUntil([&] { return window.moves.size() == 2; }));
    EXPECT_THAT(window.presses, ElementsAre("play cd1 down"));
    EXPECT_THAT(window.moves, ElementsAre("cd1 0", "cd1 129"));
    window.lamps[{WindowCommand::Play, 0}] = false;
    controllers.refreshLamps();
    EXPECT_TRUE(waitUntil([&] { return has(deck.received(), {0x90, 36, 0}); })) << "the LED follows";
    deck.close();
    ASSERT_TRUE(waitUntil([&] { return controllers.connectedNames().isEmpty(); }));
    EXPECT_THAT(said, Contains(QStringLiteral("Controller \"virtual controller\" was unplugged")));
  }

  QTemporaryDir dir;
  BindingStore store{dir.filePath(QStringLiteral("korbix.conf"))};
  FakeWindow window;
  ControllerLink link{machineBackends("Korbix")};
  Controllers controllers{window, link, store};
  std::vector<QString> said;
};

TEST_F(RealPortsTest, AJackControllerPlugsInPlaysShowsItsLedsAndPullsOut) {
  if (!JackDummyServer::installed()) GTEST_SKIP() << "jackd is not installed (scripts/deps.sh installs jackd2)";
  JackDummyServer server;
  ASSERT_TRUE(server.running()) << server.problem().toStdString();
  startProgram();
  JackMidiClient deck(kName.toStdString());
  ASSERT_TRUE(deck.ok()) << deck.problem().toStdString();
  playThrough(deck);
}

TEST_F(RealPortsTest, AJackServerThatStopsTakesItsControllersAndTheProgramGoesOn) {
  if (!JackDummyServer::installed()) GTEST_SKIP() << "jackd is not installed (scripts/deps.sh installs jackd2)";
  auto server = std::make_unique<JackDummyServer>();
  ASSERT_TRUE(server->running()) << server->problem().toStdString();
  startProgram();
  JackMidiClient deck(kName.toStdString());
  ASSERT_TRUE(deck.ok()) << deck.problem().toStdString();
  ASSERT_TRUE(waitUntil([&] { return controllers.connectedNames().contains(kName); }));
  server->stop();
  EXPECT_TRUE(waitUntil([&] { return controllers.connectedNames().isEmpty(); }));
  deck.close();
}

TEST_F(RealPortsTest, AnAlsaControllerPlugsInPlaysShowsItsLedsAndPullsOut) {
  if (access("/dev/snd/seq", R_OK | W_OK) != 0)
    GTEST_SKIP() << "this machine has no ALSA sequencer (/dev/snd/seq; modprobe snd-seq-dummy makes one)";
  startProgram();
  AlsaMidiClient deck;
  playThrough(deck);
}

}  // namespace
}  // namespace korbix::test
