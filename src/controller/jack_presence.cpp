#include "controller/jack_presence.h"

#include <jack/jack.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace korbix {

namespace {

// A server started after Korbix is found within this.
constexpr int64_t kLookAgainMs = 1000;

void quiet(const char*) {}

int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

/// Whether a server could answer: the socket a JACK server listens on (in /dev/shm, or /tmp for older
/// servers), or PipeWire's, whose JACK library answers through it. Without either a client's open
/// would only fail after its waits, which at once a second is most of the controllers' idle cost.
bool serverSocketExists() {
  const char* named = std::getenv("JACK_DEFAULT_SERVER");
  const std::string server = "jack_" + std::string(named != nullptr && *named != 0 ? named : "default") + "_";
  // A server shared by all users (JACK_PROMISCUOUS_SERVER) leaves the user out of its name.
  const std::string sockets[] = {server + std::to_string(getuid()) + "_0", server + "0"};
  std::vector<std::string> paths;
  for (const char* dir : {"/dev/shm/", "/tmp/"})
    for (const std::string& socket : sockets) paths.push_back(dir + socket);
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != 0)
    paths.push_back(std::string(runtime) + "/pipewire-0");
  struct stat info {};
  return std::any_of(paths.begin(), paths.end(),
                     [&info](const std::string& path) { return ::stat(path.c_str(), &info) == 0; });
}

}  // namespace

struct JackPresence::Client {
  jack_client_t* handle = nullptr;
  /// Set by JACK's thread when the server shuts down.
  std::atomic<bool> gone{false};

  ~Client() {
    if (handle != nullptr) jack_client_close(handle);
  }
};

JackPresence::JackPresence(std::string clientName) : clientName_(std::move(clientName)) {
  // Without a server libjack says so on standard error at every look; the look's answer says enough.
  jack_set_error_function(quiet);
  jack_set_info_function(quiet);
}

JackPresence::~JackPresence() = default;

bool JackPresence::present() {
  if (client_ && client_->gone.load()) {
    client_.reset();
    nextLookMs_ = steadyMs() + kLookAgainMs;
    return false;
  }
  if (client_) return true;
  if (steadyMs() < nextLookMs_) return false;
  nextLookMs_ = steadyMs() + kLookAgainMs;
  if (!serverSocketExists()) return false;
  auto client = std::make_unique<Client>();
  client->handle = jack_client_open(clientName_.c_str(), JackNoStartServer, nullptr);
  if (client->handle == nullptr) return false;
  jack_on_shutdown(
      client->handle, [](void* gone) { static_cast<std::atomic<bool>*>(gone)->store(true); }, &client->gone);
  jack_activate(client->handle);
  client_ = std::move(client);
  return true;
}

}  // namespace korbix
