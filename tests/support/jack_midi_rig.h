#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korbix::test {

/// A JACK server of the test's own: `jackd` with the dummy driver (no sound card, no real-time
/// rights needed), under a server name no other test uses, made the default for this process
/// (JACK_DEFAULT_SERVER), so that RtMidi's clients in the program under test find it. Stopped (by
/// its process id) and the default restored when destroyed.
class JackDummyServer {
 public:
  JackDummyServer();
  ~JackDummyServer();
  JackDummyServer(const JackDummyServer&) = delete;
  JackDummyServer& operator=(const JackDummyServer&) = delete;

  /// Whether jackd is installed (scripts/deps.sh installs jackd2); a test skips without it.
  static bool installed();
  /// True once a client could connect; otherwise `problem` says why.
  bool running() const { return running_; }
  const QString& problem() const { return problem_; }
  const std::string& name() const { return name_; }
  /// Stops the server now, as when it crashes or is shut down under the program.
  void stop();

 private:
  /// Starts jackd once and waits for it to answer; false with `problem_` set when it does not.
  bool start(const std::string& jackd);

  std::string name_;
  int64_t pid_ = -1;
  bool running_ = false;
  QString problem_;
  QByteArray previousDefault_;
  bool hadDefault_ = false;
};

/// A controller made of a JACK client: an output port "out" that sends what the test gives it, and
/// an input port "in" that keeps what it is sent (the LEDs' messages). Messages cross to and from
/// its process thread through JACK's lock-free ring buffers.
class JackMidiClient {
 public:
  /// Connects to the default server as the client `name`, with both ports.
  explicit JackMidiClient(const std::string& name);
  ~JackMidiClient();
  JackMidiClient(const JackMidiClient&) = delete;
  JackMidiClient& operator=(const JackMidiClient&) = delete;

  bool ok() const { return client_ != nullptr; }
  /// Why the client is not there, when it is not.
  const QString& problem() const { return problem_; }
  /// Sends one message in the next process cycle.
  void send(const std::vector<uint8_t>& bytes);
  /// When the last message sent left in its cycle, in nanoseconds of the steady clock; 0 before.
  int64_t lastSentNs() const;
  /// Every message received so far, in order (from the test's thread).
  std::vector<std::vector<uint8_t>> received();
  /// Leaves the server, as a controller pulled out.
  void close();

 private:
  struct Ports;
  std::unique_ptr<Ports> ports_;
  void* client_ = nullptr;
  QString problem_;
  std::vector<std::vector<uint8_t>> received_;
};

/// Lets Qt's events run, on the real clock, until `done` holds or `timeoutMs` has passed; whether it
/// held. For tests that wait for a real server or another thread, never to measure time.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace korbix::test
