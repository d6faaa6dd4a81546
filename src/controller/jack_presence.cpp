#include "controller/jack_presence.h"

#include <jack/jack.h>

#include <atomic>

#include <chrono>

namespace korbix {

namespace {

// A server started after Korbix is found within this.
constexpr int64_t kLookAgainMs = 1000;

void quiet(const char*) {}

int64_t steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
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
