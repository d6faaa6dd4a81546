#include "jack_midi_rig.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace korbix::test {

namespace {

constexpr size_t kRingBytes = 1 << 16;
constexpr int kServerStartMs = 10000;
constexpr int kStartAttempts = 5;
// Messages in the rings are a length byte and then the bytes.
constexpr size_t kLongestMessage = 255;

void quiet(const char*) {}

int64_t steadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool serverAnswers() {
  jack_client_t* probe = jack_client_open("korbix-test-probe", JackNoStartServer, nullptr);
  if (probe == nullptr) return false;
  jack_client_close(probe);
  return true;
}

constexpr std::string_view kServerPrefix = "korbix-test-";

/// The process that started a test server named `name` ("korbix-test-<pid>-<n>"), 0 if not one.
pid_t starterOf(std::string_view name) {
  if (!name.starts_with(kServerPrefix)) return 0;
  name.remove_prefix(kServerPrefix.size());
  const size_t dash = name.find('-');
  if (dash == std::string_view::npos) return 0;
  try {
    return static_cast<pid_t>(std::stol(std::string(name.substr(0, dash))));
  } catch (const std::exception&) {
    return 0;
  }
}

/// Stops the servers that tests which crashed or were killed left behind: jackd takes only a few
/// servers at a time on one machine, and the orphans of one crashed run would keep every later
/// run's server from starting.
void stopOrphanedServers() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> words;
    for (size_t at = 0; at < line.size();) {
      const size_t end = line.find('\0', at);
      words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
      if (end == std::string::npos) break;
      at = end + 1;
    }
    if (words.size() < 3 || std::filesystem::path(words[0]).filename() != "jackd" || words[1] != "-n") continue;
    const pid_t starter = starterOf(words[2]);
    if (starter <= 0 || kill(starter, 0) == 0 || errno != ESRCH) continue;  // its test still runs
    const pid_t orphan = static_cast<pid_t>(std::atoi(entry.path().filename().c_str()));
    if (orphan > 0) kill(orphan, SIGTERM);
  }
}

}  // namespace

bool JackDummyServer::installed() {
  return !QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty();
}

JackDummyServer::JackDummyServer() {
  static std::atomic<int> count{0};
  name_ = std::string(kServerPrefix) + std::to_string(getpid()) + "-" + std::to_string(count++);
  hadDefault_ = qEnvironmentVariableIsSet("JACK_DEFAULT_SERVER");
  previousDefault_ = qgetenv("JACK_DEFAULT_SERVER");
  qputenv("JACK_DEFAULT_SERVER", QByteArray::fromStdString(name_));
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);
  const std::string jackd = QStandardPaths::findExecutable(QStringLiteral("jackd")).toStdString();
  if (jackd.empty()) {
    problem_ = QStringLiteral("jackd is not installed");
    return;
  }
  stopOrphanedServers();
  // jackd refuses to start while too many servers run on the machine (other tests' among them),
  // and ends at once: it is asked again a little later.
  for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
    if (start(jackd)) return;
    if (pid_ > 0 || attempt == kStartAttempts) return;  // it runs but does not answer, or gave up
    QThread::msleep(static_cast<unsigned long>(300 * attempt));
  }
}

bool JackDummyServer::start(const std::string& jackd) {
  // Quiet, without real-time scheduling (-r before the driver), on the dummy driver with short
  // periods (-p 64 at 48 kHz: 1.3 ms) so that messages move between clients quickly. A client that
  // misses its cycle by more than the timeout is thrown out of the server: on a machine loaded by
  // a parallel test run, and under the sanitizers, a process may stand still that long, so the
  // timeout is 10 s rather than half a second.
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::vector<std::string> args{"jackd", "-n", name_, "-r",     "-t", "10000",
                                      "-d",    "dummy", "-r", "48000", "-p", "64"};
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, jackd.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    problem_ = QStringLiteral("jackd cannot be started");
    return false;
  }
  pid_ = pid;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (serverAnswers()) {
      running_ = true;
      return true;
    }
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid_ = -1;
      problem_ = QStringLiteral("jackd ended at its start");
      return false;
    }
    QThread::msleep(20);
  }
  problem_ = QStringLiteral("jackd did not answer within 10 s");
  return false;
}

void JackDummyServer::stop() {
  if (pid_ > 0) {
    kill(static_cast<pid_t>(pid_), SIGTERM);
    waitpid(static_cast<pid_t>(pid_), nullptr, 0);
    pid_ = -1;
  }
  running_ = false;
}

JackDummyServer::~JackDummyServer() {
  stop();
  if (hadDefault_) {
    qputenv("JACK_DEFAULT_SERVER", previousDefault_);
  } else {
    qunsetenv("JACK_DEFAULT_SERVER");
  }
}

struct JackMidiClient::Ports {
  jack_port_t* out = nullptr;
  jack_port_t* in = nullptr;
  jack_ringbuffer_t* toSend = jack_ringbuffer_create(kRingBytes);
  jack_ringbuffer_t* got = jack_ringbuffer_create(kRingBytes);
  std::atomic<int64_t> sentNs{0};
  std::atomic<bool> serverGone{false};

  ~Ports() {
    jack_ringbuffer_free(toSend);
    jack_ringbuffer_free(got);
  }

  static int process(jack_nframes_t frames, void* arg) {
    auto* p = static_cast<Ports*>(arg);
    void* outBuffer = jack_port_get_buffer(p->out, frames);
    jack_midi_clear_buffer(outBuffer);
    uint8_t size = 0;
    while (jack_ringbuffer_read_space(p->toSend) > 0 && jack_ringbuffer_peek(p->toSend, reinterpret_cast<char*>(&size), 1) == 1 &&
           jack_ringbuffer_read_space(p->toSend) >= 1u + size) {
      uint8_t bytes[kLongestMessage];
      jack_ringbuffer_read_advance(p->toSend, 1);
      jack_ringbuffer_read(p->toSend, reinterpret_cast<char*>(bytes), size);
      jack_midi_event_write(outBuffer, 0, bytes, size);
      p->sentNs.store(steadyNs());
    }
    void* inBuffer = jack_port_get_buffer(p->in, frames);
    const uint32_t count = jack_midi_get_event_count(inBuffer);
    for (uint32_t i = 0; i < count; ++i) {
      jack_midi_event_t event;
      if (jack_midi_event_get(&event, inBuffer, i) != 0 || event.size > kLongestMessage) continue;
      if (jack_ringbuffer_write_space(p->got) < 1 + event.size) continue;
      const auto size8 = static_cast<uint8_t>(event.size);
      jack_ringbuffer_write(p->got, reinterpret_cast<const char*>(&size8), 1);
      jack_ringbuffer_write(p->got, reinterpret_cast<const char*>(event.buffer), event.size);
    }
    return 0;
  }
};

JackMidiClient::JackMidiClient(const std::string& name) : ports_(std::make_unique<Ports>()) {
  jack_status_t status{};
  jack_client_t* client = nullptr;
  // A server busy with other clients' comings and goings may turn one away for a moment.
  for (int attempt = 0; attempt < kStartAttempts && client == nullptr; ++attempt) {
    if (attempt > 0) QThread::msleep(200);
    client = jack_client_open(name.c_str(), JackNoStartServer, &status);
  }
  if (client == nullptr) {
    problem_ = QStringLiteral("the server refused the client (JACK status 0x%1)").arg(status, 0, 16);
    return;
  }
  ports_->out = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
  ports_->in = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
  jack_set_process_callback(client, &Ports::process, ports_.get());
  jack_on_shutdown(
      client, [](void* gone) { static_cast<std::atomic<bool>*>(gone)->store(true); }, &ports_->serverGone);
  if (ports_->out == nullptr || ports_->in == nullptr || jack_activate(client) != 0) {
    problem_ = QStringLiteral("the client's ports cannot be made");
    jack_client_close(client);
    return;
  }
  client_ = client;
}

JackMidiClient::~JackMidiClient() {
  close();
}

void JackMidiClient::close() {
  // libjack 1.9.21 crashes closing a client whose server has gone; the process ends soon.
  if (client_ != nullptr && !ports_->serverGone.load()) jack_client_close(static_cast<jack_client_t*>(client_));
  client_ = nullptr;
}

void JackMidiClient::send(const std::vector<uint8_t>& bytes) {
  const auto size = static_cast<uint8_t>(bytes.size());
  // One write of length and bytes together, so the process thread never sees half a message.
  std::vector<char> record(1 + bytes.size());
  record[0] = static_cast<char>(size);
  std::copy(bytes.begin(), bytes.end(), record.begin() + 1);
  jack_ringbuffer_write(ports_->toSend, record.data(), record.size());
}

int64_t JackMidiClient::lastSentNs() const {
  return ports_->sentNs.load();
}

std::vector<std::vector<uint8_t>> JackMidiClient::received() {
  uint8_t size = 0;
  while (jack_ringbuffer_read_space(ports_->got) > 0 &&
         jack_ringbuffer_peek(ports_->got, reinterpret_cast<char*>(&size), 1) == 1 &&
         jack_ringbuffer_read_space(ports_->got) >= 1u + size) {
    jack_ringbuffer_read_advance(ports_->got, 1);
    std::vector<uint8_t> bytes(size);
    jack_ringbuffer_read(ports_->got, reinterpret_cast<char*>(bytes.data()), size);
    received_.push_back(std::move(bytes));
  }
  return received_;
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
  return true;
}

}  // namespace korbix::test
